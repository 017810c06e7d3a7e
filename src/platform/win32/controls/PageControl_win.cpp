// The page control: the system's tab control, one tab per sheet; the
// sheets are windows inside it, placed over its display area.
#include "Controls.h"
#include "Peer_win.h"
#include "Text_win.h"

namespace win32 {
namespace {
class PageControlPeer : public WinPeer {
public:
    explicit PageControlPeer(TPageControl& pages) : WinPeer(pages), pages_(pages) {
        CreateChild(WC_TABCONTROLW, WS_CLIPCHILDREN | (pages.TabOrder >= 0 ? WS_TABSTOP : 0) | WS_GROUP, 0);
        RebuildTabs();
    }

    void Changed(Prop what) override {
        switch (what) {
            case Prop::ActivePage:
                ShowSelection();
                break;
            case Prop::Tabs:
                RebuildTabs();
                break;
            case Prop::Bounds:
            case Prop::Font:
                WinPeer::Changed(what);
                LayOutSheets();
                break;
            default:
                WinPeer::Changed(what);
        }
    }

    bool OnNotify(NMHDR& header, LRESULT& result) override {
        if (header.code != TCN_SELCHANGE) return false;
        pages_.UserSelectPage(TabCtrl_GetCurSel(hwnd_));
        // The portable page control may have said no.
        ShowSelection();
        result = 0;
        return true;
    }

    RECT ChildRect(const TControl& child) const override {
        // A sheet keeps the place the designer gave it (the display area
        // there); one without a place fills the display area here.
        const TBounds& b = child.Bounds();
        if (dynamic_cast<const TTabSheet*>(&child) && (b.Width <= 0 || b.Height <= 0)) return DisplayRect();
        return WinPeer::ChildRect(child);
    }

    RECT DisplayRect() const {
        RECT r{0, 0, 0, 0};
        if (!hwnd_) return r;
        ::GetClientRect(hwnd_, &r);
        TabCtrl_AdjustRect(hwnd_, FALSE, &r);
        return r;
    }

    void RebuildTabs() {
        if (!hwnd_) return;
        TabCtrl_DeleteAllItems(hwnd_);
        int index = 0;
        for (TTabSheet* sheet : pages_.Pages()) {
            WideString caption = Widen(sheet->Caption());
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = &caption[0];
            ::SendMessageW(hwnd_, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
        }
        ShowSelection();
        LayOutSheets();
    }

    void LayOutSheets() {
        for (TTabSheet* sheet : pages_.Pages())
            if (WinPeer* p = Of(sheet)) p->ApplyBounds();
    }

private:
    void ShowSelection() {
        if (!hwnd_) return;
        auto pages = pages_.Pages();
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == pages_.ActivePage()) TabCtrl_SetCurSel(hwnd_, static_cast<int>(i));
    }

    TPageControl& pages_;
};
}  // namespace

ControlPeer* CreatePageControlPeer(TPageControl& pages) { return new PageControlPeer(pages); }

}  // namespace win32
