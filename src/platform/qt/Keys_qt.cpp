/*
 * A filter on the whole application takes Tab, Ctrl+Tab, the arrows on radio buttons and Enter
 * before the focused widget sees them. It finds the control and form behind that widget through
 * its peer, then works out the move from the portable control tree instead of Qt's focus chain.
 * Tab stops are collected afresh for each move, so hiding, disabling or checking a control counts
 * at the next key. Keys it does not handle go on to the widget.
 */
#include "Keys_qt.h"
#include "Forms.h"
#include "Peer_qt.h"
#include <QApplication>
#include <QKeyEvent>
#include <vector>

namespace qtbackend {

namespace {
// A radio button is a tab stop when it is the checked one of its siblings,
// or the first of them when none is checked.
bool RadioTakesTab(const TRadioButton& radio) {
    if (radio.Checked()) return true;
    const TWinControl* parent = radio.Parent();
    if (!parent) return true;
    const TRadioButton* first = nullptr;
    for (TControl* c : parent->ControlsInTabOrder())
        if (auto* r = dynamic_cast<TRadioButton*>(c)) {
            if (r->Checked()) return false;
            if (!first) first = r;
        }
    return first == &radio;
}

// Visibility is judged relative to the window, so the answer holds before the form itself is
// shown.
bool Reachable(const QWidget* w) { return w && w->isVisibleTo(w->window()) && w->isEnabled(); }

// The widget of a control that takes the focus by Tab, if it is one.
QWidget* FocusTarget(const TControl& control) {
    QtPeer* peer = QtPeer::Of(&control);
    QWidget* w = peer ? peer->FocusWidget() : nullptr;
    return w && (w->focusPolicy() & Qt::TabFocus) ? w : nullptr;
}

// Depth first, a parent ahead of its children. An unreachable control drops out with everything
// inside it, while a reachable one that is no stop itself still has its children searched.
void CollectTabStops(const TWinControl& parent, std::vector<QWidget*>& out) {
    for (TControl* c : parent.ControlsInTabOrder()) {
        QtPeer* peer = QtPeer::Of(c);
        if (!peer || !Reachable(peer->Widget())) continue;
        QWidget* target = FocusTarget(*c);
        bool stop = target && Reachable(target);
        if (auto* radio = dynamic_cast<TRadioButton*>(c)) stop = stop && RadioTakesTab(*radio);
        if (stop) out.push_back(target);
        if (auto* win = dynamic_cast<TWinControl*>(c)) CollectTabStops(*win, out);
    }
}

TPageControl* PagesAround(TControl* c) {
    for (; c; c = c->Parent())
        if (auto* pages = dynamic_cast<TPageControl*>(c)) return pages;
    return nullptr;
}

TPageControl* FirstPages(const TWinControl& parent) {
    for (TControl* c : parent.ControlsInTabOrder()) {
        if (auto* pages = dynamic_cast<TPageControl*>(c)) return pages;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            if (TPageControl* inner = FirstPages(*win)) return inner;
    }
    return nullptr;
}

// Pages around the focus win over the form's first ones. The turn wraps: with three pages and the
// first active, back gives (0 + 3 - 1) % 3 = 2, the last.
void TurnPage(TCustomForm& form, TControl* focused, bool back) {
    TPageControl* pages = PagesAround(focused);
    if (!pages) pages = FirstPages(form);
    if (!pages) return;
    auto list = pages->Pages();
    if (list.empty()) return;
    int n = static_cast<int>(list.size()), at = 0;
    for (int i = 0; i < n; ++i)
        if (list[i] == pages->ActivePage()) at = i;
    pages->UserSelectPage(back ? (at + n - 1) % n : (at + 1) % n);
}

// The radios an arrow moves among: the siblings the portable radio unchecks.
void StepRadio(TRadioButton& from, bool back) {
    std::vector<TRadioButton*> radios;
    for (TControl* c : from.Parent()->ControlsInTabOrder())
        if (auto* r = dynamic_cast<TRadioButton*>(c)) {
            QtPeer* p = QtPeer::Of(r);
            // The starting radio is kept even when unreachable, since the step is counted from its
            // place in the list.
            if (r == &from || (p && Reachable(p->Widget()))) radios.push_back(r);
        }
    int n = static_cast<int>(radios.size()), at = 0;
    for (int i = 0; i < n; ++i)
        if (radios[i] == &from) at = i;
    if (n < 2) return;
    // With at least two in the list this is never the starting radio, so its peer was checked
    // above.
    TRadioButton* to = radios[back ? (at + n - 1) % n : (at + 1) % n];
    QtPeer::Of(to)->Widget()->setFocus(Qt::OtherFocusReason);
    to->UserClick();
}

void MoveFocus(TCustomForm& form, QWidget* focus, bool back) {
    std::vector<QWidget*> stops;
    CollectTabStops(form, stops);
    if (stops.empty()) return;
    int n = static_cast<int>(stops.size()), at = -1;
    // The focus may sit in an inner widget of a stop. Where stops are nested the last match wins,
    // which is the innermost, as parents are listed first.
    for (int i = 0; i < n; ++i)
        if (stops[i] == focus || stops[i]->isAncestorOf(focus)) at = i;
    // Focus outside every stop enters at an end: forward at 0, back at n - 1. Otherwise it wraps,
    // so with four stops forward from 3 gives 0.
    int next = at < 0 ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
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
        if (!form || QtPeer::Of(form) == nullptr || !QtPeer::Of(form)->Widget()->isAncestorOf(widget)) return false;
        return Handle(*form, peer->Control(), widget, *static_cast<QKeyEvent*>(event));
    }

private:
    static bool Handle(TCustomForm& form, TControl& focused, QWidget* widget, QKeyEvent& key) {
        // The keypad's Enter and arrows carry this flag and would otherwise count as modified keys
        // below.
        Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        if (mods & (Qt::AltModifier | Qt::MetaModifier)) return false;
        switch (key.key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab: {
                // Qt usually reports Shift+Tab as Backtab, but Tab with Shift held counts the
                // same.
                bool back = key.key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
                if (mods & Qt::ControlModifier)
                    TurnPage(form, &focused, back);
                else
                    MoveFocus(form, widget, back);
                // Taken even when there is nowhere to go, so Qt does not move the focus by its own
                // order.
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
                // Other controls keep their arrows, for a caret or a list.
                return false;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (mods != Qt::NoModifier) return false;
                form.UserPressEnter(&focused);
                return true;
            default:
                return false;
        }
    }
};
}  // namespace

void InstallKeyHandling() {
    // One filter serves the whole process; the application object must exist before this is
    // called.
    static KeyFilter* filter = new KeyFilter;
    qApp->installEventFilter(filter);
}

// Null when the form has no reachable stop.
QWidget* FirstTabStop(const TCustomForm& form) {
    std::vector<QWidget*> stops;
    CollectTabStops(form, stops);
    return stops.empty() ? nullptr : stops.front();
}

}  // namespace qtbackend
