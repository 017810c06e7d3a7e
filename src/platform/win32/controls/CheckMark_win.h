// What check boxes and radio buttons share: the portable control decides
// whether it is checked, the system's button only shows it.
#pragma once
#include "Peer_win.h"

namespace win32 {

template <class Checkable>
class CheckMarkPeer : public WinPeer {
public:
    CheckMarkPeer(Checkable& control, DWORD style) : WinPeer(control), checkable_(control) {
        CreateChild(L"BUTTON", style | (control.TabOrder >= 0 ? WS_TABSTOP : 0), 0);
        ShowCheck();
    }

    void Changed(Prop what) override {
        if (what == Prop::Checked)
            ShowCheck();
        else
            WinPeer::Changed(what);
    }

    bool OnCtlColor(HDC dc, LRESULT& brush) override {
        brush = StaticTextColours(dc, checkable_);
        return true;
    }

protected:
    Checkable& checkable_;

private:
    void ShowCheck() {
        if (hwnd_) ::SendMessageW(hwnd_, BM_SETCHECK, checkable_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
};

}  // namespace win32
