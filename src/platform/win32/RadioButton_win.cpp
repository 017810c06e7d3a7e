// Radio buttons. The portable radio decides the check; the native one only
// shows it (not the AUTO style, which would decide by itself).
#include "Controls.h"
#include "Peer_win.h"

namespace win32 {
namespace {
// The first radio of a run of siblings starts a group, so the arrow keys
// stay among the radios of one parent.
bool StartsGroup(const TRadioButton& radio) {
    const TWinControl* parent = radio.Parent();
    if (!parent) return true;
    const TControl* before = nullptr;
    for (TControl* c : parent->ControlsInTabOrder()) {
        if (c == &radio) break;
        before = c;
    }
    return !dynamic_cast<const TRadioButton*>(before);
}

class RadioButtonPeer : public WinPeer {
public:
    explicit RadioButtonPeer(TRadioButton& radio) : WinPeer(radio), radio_(radio) {
        CreateChild(L"BUTTON",
                    BS_RADIOBUTTON | (radio.TabOrder >= 0 ? WS_TABSTOP : 0) | (StartsGroup(radio) ? WS_GROUP : 0), 0);
        Changed(Prop::Checked);
    }

    void Changed(Prop what) override {
        if (what == Prop::Checked) {
            if (hwnd_) ::SendMessageW(hwnd_, BM_SETCHECK, radio_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            return;
        }
        WinPeer::Changed(what);
    }

    bool OnCommand(UINT code) override {
        if (code != BN_CLICKED) return false;
        // A radio also reports a click when it merely gets the focus, and
        // again on the release of the click that checked it: only an
        // unchecked one has anything to do.
        if (!radio_.Checked()) radio_.UserClick();
        return true;
    }

    bool OnCtlColor(HDC dc, LRESULT& brush) override {
        brush = StaticTextColours(dc, radio_);
        return true;
    }

private:
    TRadioButton& radio_;
};
}  // namespace

ControlPeer* CreateRadioButtonPeer(TRadioButton& radio) { return new RadioButtonPeer(radio); }

}  // namespace win32
