// Push buttons and bitmap buttons.
#include "Forms.h"
#include "Glyph_win.h"
#include "Peer_win.h"
#include "resource.h"

namespace win32 {
namespace {
class ButtonPeer : public WinPeer {
public:
    explicit ButtonPeer(TButton& button) : WinPeer(button), button_(button) {
        CreateChild(L"BUTTON", (button.TabOrder >= 0 ? WS_TABSTOP : 0) | WS_GROUP | Kind(button.Default()), 0);
        ShowGlyph();
    }

    void Changed(Prop what) override {
        if (what == Prop::Default) {
            if (hwnd_) ::SendMessageW(hwnd_, BM_SETSTYLE, Kind(button_.Default()), TRUE);
            return;
        }
        WinPeer::Changed(what);
    }

    bool OnCommand(UINT code) override {
        if (code != BN_CLICKED) return false;
        button_.UserClick();
        return true;
    }

protected:
    LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override {
        // The focused push button is the one Enter presses; the form's
        // default button takes that back when focus leaves the buttons.
        if (msg == WM_SETFOCUS) {
            Outline(button_.ParentForm() ? button_.ParentForm()->DefaultButton() : nullptr, false);
            ::SendMessageW(hwnd, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        } else if (msg == WM_KILLFOCUS) {
            ::SendMessageW(hwnd, BM_SETSTYLE, Kind(button_.Default()), TRUE);
            WinPeer* next = FromHwnd(reinterpret_cast<HWND>(wp));
            bool toButton = next && dynamic_cast<TButton*>(&next->Control());
            if (!toButton && button_.ParentForm()) Outline(button_.ParentForm()->DefaultButton(), true);
        }
        return WinPeer::SubclassProc(hwnd, msg, wp, lp);
    }

private:
    static DWORD Kind(bool isDefault) { return isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }

    void Outline(TButton* button, bool on) {
        if (!button || button == &button_) return;
        if (WinPeer* p = Of(button); p && p->Hwnd())
            ::SendMessageW(p->Hwnd(), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }

    void ShowGlyph() {
        auto* bit = dynamic_cast<TBitBtn*>(&button_);
        if (!bit || !hwnd_) return;
        int resource = 0;
        switch (bit->Kind()) {
            case bkOK: resource = IDB_GLYPH_OK; break;
            case bkClose: resource = IDB_GLYPH_CLOSE; break;
            case bkHelp: resource = IDB_GLYPH_HELP; break;
            case bkCustom: return;
        }
        HIMAGELIST list = GlyphStates(resource);
        if (!list) return;
        BUTTON_IMAGELIST images{};
        images.himl = list;
        images.margin = RECT{Scale(4), 0, 0, 0};
        images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
        ::SendMessageW(hwnd_, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    }

    TButton& button_;
};
}  // namespace

ControlPeer* CreateButtonPeer(TButton& button) { return new ButtonPeer(button); }

}  // namespace win32
