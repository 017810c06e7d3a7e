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
    }

    ~GroupBoxPeer() override {
        if (frame_) Forget(frame_);
    }

    // The frame stays beneath every control it holds, so it never paints
    // over them: made after them, it is stacked there already.
    void ChildrenMade() override {
        if (frame_ || !hwnd_) return;
        RECT r;
        ::GetClientRect(hwnd_, &r);
        frame_ = ::CreateWindowExW(0, L"BUTTON", Widen(group_.Caption()).c_str(),
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | BS_GROUPBOX, 0, 0, r.right,
                                   r.bottom, hwnd_, nullptr, Instance(), nullptr);
        if (!frame_) return;
        // Its colour request comes to us like any child's.
        Remember(frame_, this);
        if (!group_.Enabled()) ::EnableWindow(frame_, FALSE);
        ::SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(group_.Font())), FALSE);
    }

    void ChildAdded(HWND) override {
        // A control put in later goes beneath the frame: the frame goes down again.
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
