// A tab sheet: a window of our own over the page control's display area,
// holding the page's controls.
#include "Controls.h"
#include "Peer_win.h"

namespace win32 {
namespace {
const wchar_t kSheetClass[] = L"VelmoraSheet";

class TabSheetPeer : public WinPeer {
public:
    explicit TabSheetPeer(TTabSheet& sheet) : WinPeer(sheet), sheet_(sheet) {
        RegisterContainerClass(kSheetClass);
        CreateChild(kSheetClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    }

    void Changed(Prop what) override {
        switch (what) {
            case Prop::Text:
                // The caption is the tab's.
                if (auto* pages = dynamic_cast<TPageControl*>(sheet_.Parent())) PageControlLayoutChanged(*pages);
                break;
            default:
                WinPeer::Changed(what);
        }
    }

private:
    TTabSheet& sheet_;
};
}  // namespace

ControlPeer* CreateTabSheetPeer(TTabSheet& sheet) { return new TabSheetPeer(sheet); }

}  // namespace win32
