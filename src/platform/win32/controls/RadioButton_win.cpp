// Radio buttons. The portable radio decides the check; the native one only
// shows it (not the AUTO style, which would decide by itself).
#include "CheckMark_win.h"
#include "Controls.h"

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

class RadioButtonPeer : public CheckMarkPeer<TRadioButton> {
public:
    explicit RadioButtonPeer(TRadioButton& radio)
        : CheckMarkPeer(radio, BS_RADIOBUTTON | (StartsGroup(radio) ? WS_GROUP : 0)) {}

    bool OnCommand(UINT code) override {
        if (code != BN_CLICKED) return false;
        // A radio also reports a click when it merely gets the focus, and
        // again on the release of the click that checked it: only an
        // unchecked one has anything to do.
        if (!checkable_.Checked()) checkable_.UserClick();
        return true;
    }
};
}  // namespace

ControlPeer* CreateRadioButtonPeer(TRadioButton& radio) { return new RadioButtonPeer(radio); }

}  // namespace win32
