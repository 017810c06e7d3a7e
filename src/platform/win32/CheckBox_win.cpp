// Check boxes: the portable box toggles, the native one shows the result.
#include "Controls.h"
#include "Peer_win.h"

namespace win32 {
namespace {
class CheckBoxPeer : public WinPeer {
public:
    explicit CheckBoxPeer(TCheckBox& box) : WinPeer(box), box_(box) {
        CreateChild(L"BUTTON", BS_CHECKBOX | (box.TabOrder >= 0 ? WS_TABSTOP : 0) | WS_GROUP, 0);
        Changed(Prop::Checked);
    }

    void Changed(Prop what) override {
        if (what == Prop::Checked) {
            if (hwnd_) ::SendMessageW(hwnd_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            return;
        }
        WinPeer::Changed(what);
    }

    bool OnCommand(UINT code) override {
        if (code != BN_CLICKED) return false;
        box_.UserClick();
        return true;
    }

    bool OnCtlColor(HDC dc, LRESULT& brush) override {
        brush = StaticTextColours(dc, box_);
        return true;
    }

private:
    TCheckBox& box_;
};
}  // namespace

ControlPeer* CreateCheckBoxPeer(TCheckBox& box) { return new CheckBoxPeer(box); }

}  // namespace win32
