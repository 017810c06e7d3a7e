// Check boxes: the portable box toggles, the native one shows the result.
#include "CheckMark_win.h"
#include "Controls.h"

namespace win32 {
namespace {
class CheckBoxPeer : public CheckMarkPeer<TCheckBox> {
public:
    explicit CheckBoxPeer(TCheckBox& box) : CheckMarkPeer(box, BS_CHECKBOX | WS_GROUP) {}

    bool OnCommand(UINT code) override {
        if (code != BN_CLICKED) return false;
        checkable_.UserClick();
        return true;
    }
};
}  // namespace

ControlPeer* CreateCheckBoxPeer(TCheckBox& box) { return new CheckBoxPeer(box); }

}  // namespace win32
