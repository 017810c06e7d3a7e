// Single-line edits. Typed text goes back to the portable edit; the arrow
// keys step the spinner that belongs to it.
#include "Controls.h"
#include "Peer_win.h"
#include "Text_win.h"
#include <vector>

namespace win32 {
namespace {
class EditPeer : public WinPeer {
public:
    explicit EditPeer(TEdit& edit) : WinPeer(edit), edit_(edit) {
        CreateChild(L"EDIT", ES_AUTOHSCROLL | ES_LEFT | (edit.TabOrder >= 0 ? WS_TABSTOP : 0) | WS_GROUP,
                    WS_EX_CLIENTEDGE);
    }

    bool OnCommand(UINT code) override {
        if (code != EN_CHANGE) return false;
        if (!WritingText()) edit_.UserChangedText(NativeText());
        return true;
    }

protected:
    LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN))
            if (TUpDown* spin = edit_.Spinner()) {
                spin->UserStep(wp == VK_UP ? +1 : -1);
                return 0;
            }
        return WinPeer::SubclassProc(hwnd, msg, wp, lp);
    }

private:
    AnsiString NativeText() const {
        int units = ::GetWindowTextLengthW(hwnd_);
        std::vector<wchar_t> text(static_cast<std::size_t>(units) + 1);
        int got = ::GetWindowTextW(hwnd_, text.data(), units + 1);
        return Narrow(text.data(), got);
    }

    TEdit& edit_;
};
}  // namespace

ControlPeer* CreateEditPeer(TEdit& edit) { return new EditPeer(edit); }

}  // namespace win32
