// Labels: static text in the control's own font and colour.
#include "Controls.h"
#include "Peer_win.h"
#include <string>

namespace win32 {
namespace {
class LabelPeer : public WinPeer {
public:
    explicit LabelPeer(TLabel& label) : WinPeer(label), label_(label) {
        // One line, as designed: a label sized for the designer's font must
        // not wrap its last word onto a line below its place. SS_NOTIFY: a
        // label with a hint must see the mouse.
        CreateChild(L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY | WS_GROUP, 0);
        FitText();
    }

    void ApplyBounds() override {
        WinPeer::ApplyBounds();
        FitText();
    }

    bool OnCtlColor(HDC dc, LRESULT& brush) override {
        // Disabled, a label keeps the grey the system gives it.
        brush = StaticTextColours(dc, label_);
        return true;
    }

    void Changed(Prop what) override {
        WinPeer::Changed(what);
        // The colour is drawn at paint time only.
        if (what == Prop::Enabled && hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
        if (what == Prop::Text || what == Prop::Font) FitText();
    }

private:
    // Labels size themselves to their text: where this system's font runs
    // wider than the one the window was designed with, the label grows to
    // the right instead of cutting its last letters off.
    void FitText() {
        if (!hwnd_) return;
        int length = ::GetWindowTextLengthW(hwnd_);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowTextW(hwnd_, &text[0], length + 1);
        HDC dc = ::GetDC(hwnd_);
        HGDIOBJ old = ::SelectObject(dc, FontFor(label_.Font()));
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(hwnd_, dc);
        RECT r;
        ::GetWindowRect(hwnd_, &r);
        if (extent.cx > r.right - r.left)
            ::SetWindowPos(hwnd_, nullptr, 0, 0, extent.cx, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    TLabel& label_;
};
}  // namespace

ControlPeer* CreateLabelPeer(TLabel& label) { return new LabelPeer(label); }

}  // namespace win32
