// Radio buttons and check boxes: the portable control decides the check and
// the native one only shows it, so a click never changes it by itself.
#pragma once
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QAbstractButton>

namespace qtbackend {

template <class Button>
class ShownCheck : public Button {
public:
    using Button::Button;

protected:
    void nextCheckState() override {}
};

template <class Checkable, class Button>
class CheckMarkPeer : public QtPeer {
public:
    explicit CheckMarkPeer(Checkable& control) : QtPeer(control), checkable_(control) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* button = new ShownCheck<Button>(parent);
        button->setAutoExclusive(false);
        button->setCheckable(true);
        button->setChecked(control.Checked());
        button->setFocusPolicy(control.TabOrder >= 0 ? Qt::StrongFocus : Qt::ClickFocus);
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { checkable_.UserClick(); });
        Adopt(button);
    }

    void ApplyText() override { Native()->setText(Widen(checkable_.Caption())); }

    void Changed(Prop what) override {
        if (what == Prop::Checked) {
            if (widget_) Native()->setChecked(checkable_.Checked());
            return;
        }
        QtPeer::Changed(what);
    }

protected:
    QAbstractButton* Native() const { return static_cast<QAbstractButton*>(widget_.data()); }

    Checkable& checkable_;
};

}  // namespace qtbackend
