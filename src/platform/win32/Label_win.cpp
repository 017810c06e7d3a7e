// Labels: static text in the control's own font and colour.
#include "Controls.h"
#include "Peer_win.h"
#include "Text_win.h"

namespace win32 {
namespace {
class LabelPeer : public WinPeer {
public:
    explicit LabelPeer(TLabel& label) : WinPeer(label), label_(label) {
        // SS_NOTIFY: a label with a hint must see the mouse.
        CreateChild(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY | WS_GROUP, 0);
    }

    bool OnCtlColor(HDC dc, LRESULT& brush) override {
        // Disabled, a label keeps the grey the system gives it.
        brush = 0;
        return true;
    }

    void Changed(Prop what) override {
        WinPeer::Changed(what);
        if (what == Prop::Text) ApplyBounds();
        // The colour is drawn at paint time only.
        if (what == Prop::Enabled && hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
    }

    void ApplyFont() override {
        WinPeer::ApplyFont();
        ApplyBounds();
    }

    void ApplyBounds() override {
        WinPeer::ApplyBounds();
        // A label sized for the designer's font grows to show its text in
        // the font this system gives; it never shrinks below its place.
        if (!hwnd_) return;
        RECT place;
        ::GetWindowRect(hwnd_, &place);
        int wanted = TextWidth();
        if (wanted > place.right - place.left)
            ::SetWindowPos(hwnd_, nullptr, 0, 0, wanted, place.bottom - place.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    int TextWidth() const {
        std::wstring text = Widen(label_.Caption());
        if (text.empty()) return 0;
        HDC dc = ::GetDC(hwnd_);
        HGDIOBJ old = ::SelectObject(dc, FontFor(label_.Font()));
        RECT r{0, 0, 0, 0};
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
        ::SelectObject(dc, old);
        ::ReleaseDC(hwnd_, dc);
        return r.right - r.left;
    }

    TLabel& label_;
};
}  // namespace

ControlPeer* CreateLabelPeer(TLabel& label) { return new LabelPeer(label); }

}  // namespace win32
