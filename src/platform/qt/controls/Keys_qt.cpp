/*
 * An event filter on the application sees a key press before the focused widget does, finds the
 * control through its peer and the form through the control, and handles the form's keys there. A
 * handled key is swallowed; others go on to the widget. The tab stops are worked out afresh for
 * each move, so hidden or disabled controls drop out without any bookkeeping.
 */
#include "Keys_qt.h"
#include "DialogKeys.h"
#include "Forms.h"
#include "Peer_qt.h"
#include <QApplication>
#include <QKeyEvent>
#include <vector>

namespace qtbackend {

namespace {
// Visibility is asked relative to the window, so the answer holds while the window itself is
// hidden; a disabled parent counts as disabled.
bool Reachable(const QWidget* w) { return w && w->isVisibleTo(w->window()) && w->isEnabled(); }

// The widget of a control that takes the focus by Tab, if it is one.
QWidget* FocusTarget(const TControl& control) {
    QtPeer* peer = QtPeer::Of(&control);
    QWidget* w = peer ? peer->FocusWidget() : nullptr;
    // ClickFocus lacks the Tab bit, so a button with a negative TabOrder is no target here.
    return w && (w->focusPolicy() & Qt::TabFocus) ? w : nullptr;
}

bool Shown(const TControl& c) {
    QtPeer* peer = QtPeer::Of(&c);
    return peer && Reachable(peer->Widget());
}

bool TakesTab(const TControl& c) {
    QWidget* target = FocusTarget(c);
    return target && Reachable(target);
}

std::vector<QWidget*> TabStopWidgets(const TCustomForm& form) {
    std::vector<QWidget*> stops;
    for (TControl* c : TabStops(form, Shown, TakesTab)) stops.push_back(FocusTarget(*c));
    return stops;
}

void StepRadio(TRadioButton& from, bool back) {
    if (TRadioButton* to = NextRadio(from, back, Shown)) {
        // The focus moves first, so whatever the click sets off finds it on the new radio already.
        QtPeer::Of(to)->Widget()->setFocus(Qt::OtherFocusReason);
        to->UserClick();
    }
}

void MoveFocus(TCustomForm& form, QWidget* focus, bool back) {
    std::vector<QWidget*> stops = TabStopWidgets(form);
    if (stops.empty()) return;
    // With the focus on none of the stops, at stays -1 and NextTabStop picks from there. The
    // ancestor test covers a stop whose inner widget holds the focus.
    int n = static_cast<int>(stops.size()), at = -1;
    for (int i = 0; i < n; ++i)
        if (stops[i] == focus || stops[i]->isAncestorOf(focus)) at = i;
    int next = NextTabStop(at, n, back);
    // As Tab reason: an edit reached this way selects its text.
    stops[next]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

class KeyFilter : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(target);
        // Once, for the widget with the focus, not again as the key travels up.
        if (!widget || widget != QApplication::focusWidget()) return false;
        QtPeer* peer = QtPeer::OfWidget(widget);
        TCustomForm* form = peer ? peer->Control().ParentForm() : nullptr;
        // A focused widget outside its form's own window is left alone.
        if (!form || QtPeer::Of(form) == nullptr || !QtPeer::Of(form)->Widget()->isAncestorOf(widget)) return false;
        return Handle(*form, peer->Control(), widget, *static_cast<QKeyEvent*>(event));
    }

private:
    static bool Handle(TCustomForm& form, TControl& focused, QWidget* widget, QKeyEvent& key) {
        // Keypad Enter and keypad arrows carry this modifier and would otherwise fail the tests
        // for no modifier below.
        Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        if (mods & (Qt::AltModifier | Qt::MetaModifier)) return false;
        switch (key.key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab: {
                // Shift+Tab may come as Backtab or as Tab with Shift held, so both mean backwards.
                bool back = key.key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
                if (mods & Qt::ControlModifier)
                    TurnPage(form, &focused, back);
                else
                    MoveFocus(form, widget, back);
                // Swallowed even when there is no stop to go to, or Qt would move the focus in its
                // own order.
                return true;
            }
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (mods != Qt::NoModifier) return false;
                if (auto* radio = dynamic_cast<TRadioButton*>(&focused); radio && radio->Parent()) {
                    StepRadio(*radio, key.key() == Qt::Key_Left || key.key() == Qt::Key_Up);
                    return true;
                }
                return false;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (mods != Qt::NoModifier) return false;
                form.UserPressEnter(&focused);
                // Swallowed, so the focused widget does not act on the same Enter again.
                return true;
            default:
                return false;
        }
    }
};
}  // namespace

void InstallKeyHandling() {
    // One filter for the whole run; qApp must exist by now. Installing the same object twice does
    // not make it see a key twice.
    static KeyFilter* filter = new KeyFilter;
    qApp->installEventFilter(filter);
}

QWidget* FirstTabStop(const TCustomForm& form) {
    std::vector<QWidget*> stops = TabStopWidgets(form);
    return stops.empty() ? nullptr : stops.front();
}

}  // namespace qtbackend
