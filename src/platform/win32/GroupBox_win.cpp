// A group box: a window of our own that holds the controls, with the
// system's group frame drawn by a BS_GROUPBOX button covering it.
#include "Controls.h"
#include "Peer_win.h"
#include "Text_win.h"

namespace win32 {
namespace {
const wchar_t kGroupClass[] = L"VelmoraGroup";

class GroupBoxPeer : public WinPeer {
public:
    explicit GroupBoxPeer(TGroupBox& group) : WinPeer(group), group_(group) {
        RegisterContainerClass(kGroupClass);
        // Not WS_CLIPCHILDREN: the frame covers us, and our background is what shows inside it.
        CreateChild(kGroupClass, 0, WS_EX_CONTROLPARENT);
        if (!hwnd_) return;
        RECT r;
        ::GetClientRect(hwnd_, &r);
        frame_ = ::CreateWindowExW(0, L"BUTTON", Widen(group.Caption()).c_str(),
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | BS_GROUPBOX, 0, 0, r.right,
                                   r.bottom, hwnd_, nullptr, Instance(), nullptr);
        // Its colour request comes to us like any child's.
        Remember(frame_, this);
        ApplyFont();
    }

    ~GroupBoxPeer() override {
        if (frame_) Forget(frame_);
    }

    void ChildAdded(HWND) override {
        // The frame stays beneath every control it holds, so it never paints over them.
        if (frame_) ::SetWindowPos(frame_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void ApplyFont() override {
        WinPeer::ApplyFont();
        if (frame_)
            ::SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(group_.Font())),
                           ::IsWindowVisible(frame_));
    }

    void ApplyBounds() override {
        WinPeer::ApplyBounds();
        if (!hwnd_ || !frame_) return;
        RECT r;
        ::GetClientRect(hwnd_, &r);
        ::SetWindowPos(frame_, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Changed(Prop what) override {
        if (what == Prop::Text) {
            if (frame_) ::SetWindowTextW(frame_, Widen(group_.Caption()).c_str());
            return;
        }
        WinPeer::Changed(what);
        if (what == Prop::Enabled && frame_) ::EnableWindow(frame_, group_.Enabled());
    }

    bool OnCtlColor(HDC dc, LRESULT& brush) override {
        brush = StaticTextColours(dc, group_);
        return true;
    }

private:
    TGroupBox& group_;
    HWND frame_ = nullptr;
};
}  // namespace

ControlPeer* CreateGroupBoxPeer(TGroupBox& group) { return new GroupBoxPeer(group); }

}  // namespace win32
