// A tab sheet: a window of our own over the page control's display area,
// holding the page's controls.
#include "Controls.h"
#include "Peer_win.h"

namespace win32 {
namespace {
const wchar_t kSheetClass[] = L"VelmoraSheet";

class TabSheetPeer : public WinPeer {
public:
    explicit TabSheetPeer(TTabSheet& sheet) : WinPeer(sheet) {
        RegisterContainerClass(kSheetClass);
        CreateChild(kSheetClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    }

    void Changed(Prop what) override {
        // The caption is the tab's: the page control shows it.
        if (what != Prop::Text) WinPeer::Changed(what);
    }
};
}  // namespace

ControlPeer* CreateTabSheetPeer(TTabSheet& sheet) { return new TabSheetPeer(sheet); }

}  // namespace win32
