// The spinner arrows: two arrow buttons that repeat while held. They keep
// no number: each press is a step offered to the portable spinner.
#include "Controls.h"
#include "Peer_qt.h"
#include <QToolButton>

namespace qtbackend {
namespace {
class UpDownPeer : public QtPeer {
public:
    explicit UpDownPeer(TUpDown& spin) : QtPeer(spin), spin_(spin) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* arrows = new QWidget(parent);
        arrows->setFocusPolicy(Qt::NoFocus);  // passed over by Tab
        up_ = MakeArrow(arrows, Qt::UpArrow, +1);
        down_ = MakeArrow(arrows, Qt::DownArrow, -1);
        Adopt(arrows);
    }

    ~UpDownPeer() override {
        // A held arrow repeats from a timer of its own until it is gone.
        for (QToolButton* arrow : {up_.data(), down_.data()})
            if (arrow) arrow->disconnect();
    }

    void ApplyBounds() override {
        QtPeer::ApplyBounds();
        if (!widget_) return;
        // The upper half steps up, the lower half down; an odd pixel goes to the lower.
        int w = widget_->width(), h = widget_->height();
        up_->setGeometry(0, 0, w, h / 2);
        down_->setGeometry(0, h / 2, w, h - h / 2);
    }

private:
    QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, int delta) {
        auto* button = new QToolButton(parent);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, button, [this, delta] { spin_.UserStep(delta); });
        return button;
    }

    TUpDown& spin_;
    QPointer<QToolButton> up_;
    QPointer<QToolButton> down_;
};
}  // namespace

ControlPeer* CreateUpDownPeer(TUpDown& spin) { return new UpDownPeer(spin); }

}  // namespace qtbackend
