// Labels: static text in the control's own font and colour.
#include "Controls.h"
#include "Peer_win.h"
#include "Text_win.h"

namespace win32 {
namespace {
class LabelPeer : public WinPeer {
public:
    explicit LabelPeer(TLabel& label) : WinPeer(label), label_(label) {
        // One line, as designed: a label sized for the designer's font must
        // not wrap its last word onto a line below its place. SS_NOTIFY: a
        // label with a hint must see the mouse.
        CreateChild(L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY | WS_GROUP, 0);
    }

    bool OnCtlColor(HDC dc, LRESULT& brush) override {
        // Disabled, a label keeps the grey the system gives it.
        brush = StaticTextColours(dc, label_);
        return true;
    }

    bool MeasureText(const AnsiString& text, int& width, int& height) const override {
        if (!hwnd_) return false;
        // In the font the label is drawn in, at this screen's size.
        HDC dc = ::GetDC(hwnd_);
        if (!dc) return false;
        HGDIOBJ was = ::SelectObject(dc, FontFor(label_.Font()));
        WideString wide = Widen(text);
        SIZE size{};
        BOOL measured = ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        ::SelectObject(dc, was);
        ::ReleaseDC(hwnd_, dc);
        if (!measured) return false;
        const TBounds& b = label_.Bounds();
        width = Designed(b.Left, size.cx);
        height = Designed(b.Top, size.cy);
        return true;
    }

    void Changed(Prop what) override {
        WinPeer::Changed(what);
        if (what == Prop::Bounds) StackOverNeighbour();
        // The colour is drawn at paint time only.
        if (what == Prop::Enabled && hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    // A label sized to its text may reach into a neighbour (a face wider
    // than the designed one): it goes just above that neighbour, so all of
    // its text shows. Otherwise it stays where it was made, beneath the
    // controls of the tab order.
    void StackOverNeighbour() {
        HWND parent = hwnd_ ? ::GetParent(hwnd_) : nullptr;
        if (!parent) return;
        RECT mine, theirs, both;
        ::GetWindowRect(hwnd_, &mine);
        for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (h == hwnd_) return;  // nothing above it is in the way
            WinPeer* other = FromHwnd(h);
            if (!other || other->Hwnd() != h || other->Control().Parent() != label_.Parent()) continue;
            ::GetWindowRect(h, &theirs);
            if (!::IntersectRect(&both, &mine, &theirs)) continue;
            HWND above = ::GetWindow(h, GW_HWNDPREV);
            ::SetWindowPos(hwnd_, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        }
    }

    // The fewest designed pixels from `from` that cover `device` pixels
    // once scaled, as the label's place is scaled from both of its edges.
    static int Designed(int from, int device) {
        int designed = ::MulDiv(device, 96, Scale(96));
        while (Scale(from + designed) - Scale(from) < device) ++designed;
        while (designed > 0 && Scale(from + designed - 1) - Scale(from) >= device) --designed;
        return designed;
    }

    TLabel& label_;
};
}  // namespace

ControlPeer* CreateLabelPeer(TLabel& label) { return new LabelPeer(label); }

}  // namespace win32
