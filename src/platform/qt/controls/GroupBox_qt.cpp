// A group box: the style's frame with the caption in it; its controls sit
// at their designed places from its top left corner, caption included.
#include "Controls.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QGroupBox>

namespace qtbackend {
namespace {
class GroupBoxPeer : public QtPeer {
public:
    explicit GroupBoxPeer(TGroupBox& group) : QtPeer(group), group_(group) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* box = new QGroupBox(parent);
        box->setFocusPolicy(Qt::NoFocus);
        Adopt(box);
    }

    void ApplyText() override { static_cast<QGroupBox*>(widget_.data())->setTitle(Widen(group_.Caption())); }

private:
    TGroupBox& group_;
};
}  // namespace

ControlPeer* CreateGroupBoxPeer(TGroupBox& group) { return new GroupBoxPeer(group); }

}  // namespace qtbackend
