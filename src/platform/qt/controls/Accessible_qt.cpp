/*
 * Gives Qt's accessibility layer the names and roles of the portable controls. Names are pushed:
 * ApplyAccessibleName copies one to a widget, and CaptionChanged decides how far a new caption
 * reaches. Roles are pulled: Qt calls RoleFactory, once installed, when it needs an interface for
 * an object.
 */
#include "Accessible_qt.h"
#include "AccessibleName.h"
#include "CheckMark_qt.h"
#include "Forms.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QAccessibleWidget>
#include <QRadioButton>

namespace qtbackend {

namespace {

// Goes down the whole tree below the parent; a control without a peer is passed over, but its
// children are still visited.
void ApplyAccessibleNames(const TWinControl& parent) {
    for (TControl* child : parent.Controls()) {
        if (QtPeer* peer = QtPeer::Of(child)) ApplyAccessibleName(*peer);
        if (auto* inner = dynamic_cast<const TWinControl*>(child)) ApplyAccessibleNames(*inner);
    }
}

// Qt calls a checkable button that is not auto-exclusive a check box; ours
// are not auto-exclusive only because the portable control unchecks the
// others itself.
class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::RadioButton) {}

    QString text(QAccessible::Text which) const override {
        // A name set on the widget wins; otherwise the caption serves without its mnemonic mark,
        // so "&Open" is read as "Open".
        if (which == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->text().remove('&');
        return QAccessibleWidget::text(which);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled button offers no press, and doAction checks again because the state may have
        // changed since the list was read.
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        // As a click: the portable control checks it and runs its handler.
        if (action == pressAction() && widget()->isEnabled())
            Button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because RoleFactory makes this class only for ShownCheck<QRadioButton>
    // widgets.
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Null leaves the object to Qt's other factories. The window role goes only to the widget that is
// a form peer's own, not to another widget that leads to the same peer.
QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (dynamic_cast<ShownCheck<QRadioButton>*>(widget)) return new RadioButtonAccessible(widget);
    QtPeer* peer = QtPeer::OfWidget(widget);
    if (peer && peer->Widget() == widget && dynamic_cast<TCustomForm*>(&peer->Control()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void ApplyAccessibleName(QtPeer& peer) {
    if (QWidget* widget = peer.Widget()) widget->setAccessibleName(Widen(AccessibleName(peer.Control())));
}

// A label or group box with a parent renames everything below that parent, since its caption may
// name its neighbours; any other control renames only itself.
void CaptionChanged(const TControl& control) {
    const TWinControl* around = control.Parent();
    if (around && (dynamic_cast<const TLabel*>(&control) || dynamic_cast<const TGroupBox*>(&control)))
        ApplyAccessibleNames(*around);
    else if (QtPeer* peer = QtPeer::Of(&control))
        ApplyAccessibleName(*peer);
}

void InstallAccessibleRoles() { QAccessible::installFactory(RoleFactory); }

}  // namespace qtbackend
