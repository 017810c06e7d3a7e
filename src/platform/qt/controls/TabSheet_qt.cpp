// A tab sheet: a plain widget over the page control's display area,
// holding the page's controls. Its caption is its tab's.
#include "Controls.h"
#include "Peer_qt.h"

namespace qtbackend {
namespace {
class TabSheetPeer : public QtPeer {
public:
    explicit TabSheetPeer(TTabSheet& sheet) : QtPeer(sheet) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* page = new QWidget(parent);
        page->setFocusPolicy(Qt::NoFocus);
        Adopt(page);
    }

    // The caption is the tab's: the page control shows it.
    void ApplyText() override {}
};
}  // namespace

ControlPeer* CreateTabSheetPeer(TTabSheet& sheet) { return new TabSheetPeer(sheet); }

}  // namespace qtbackend
