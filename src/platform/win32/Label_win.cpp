// Labels: static text in the control's own font and colour.
#include "Controls.h"
#include "Peer_win.h"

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

    void Changed(Prop what) override {
        WinPeer::Changed(what);
        // The colour is drawn at paint time only.
        if (what == Prop::Enabled && hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    TLabel& label_;
};
}  // namespace

ControlPeer* CreateLabelPeer(TLabel& label) { return new LabelPeer(label); }

}  // namespace win32
