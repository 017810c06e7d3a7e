// A tab sheet: a plain widget over the page control's display area,
// holding the page's controls. Its caption is its tab's.
#include "Controls.h"
#include "Peer_qt.h"

namespace qtbackend {
namespace {
class TabSheetPeer : public QtPeer {
public:
    explicit TabSheetPeer(TTabSheet& sheet) : QtPeer(sheet), sheet_(sheet) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* page = new QWidget(parent);
        page->setFocusPolicy(Qt::NoFocus);
        Adopt(page);
    }

    void ApplyText() override {
        if (auto* pages = dynamic_cast<TPageControl*>(sheet_.Parent())) PageControlTabsChanged(*pages);
    }

private:
    TTabSheet& sheet_;
};
}  // namespace

ControlPeer* CreateTabSheetPeer(TTabSheet& sheet) { return new TabSheetPeer(sheet); }

}  // namespace qtbackend
