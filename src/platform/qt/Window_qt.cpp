// Window calls on our handles. The application's handle has no window of
// its own here: the form's window is its entry in the task list.
#include "Backend.h"
#include "controls/Peer_qt.h"
#include "Text_qt.h"
#include "services/Window.h"
#include <QCursor>

void sys::ShowWindow(THandle window, int command) {
    qtbackend::QtPeer* peer = qtbackend::QtPeer::OfHandle(window);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    if (widget) widget->setVisible(command != win::SW_HIDE);
}

void sys::SetWindowCaption(THandle window, const AnsiString& text) {
    qtbackend::QtPeer* peer = qtbackend::QtPeer::OfHandle(window);
    if (peer && peer->Widget()) peer->Widget()->setWindowTitle(qtbackend::Widen(text));
}

void sys::SetForegroundWindow(THandle window) {
    qtbackend::QtPeer* peer = qtbackend::QtPeer::OfHandle(window);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    if (widget && widget->isVisible()) widget->window()->activateWindow();
}

bool sys::GetCursorPos(int& x, int& y) {
    // In the same units a menu is placed in.
    QPoint at = QCursor::pos();
    x = at.x();
    y = at.y();
    return true;
}
