/*
 * The size limits come off when a maximized or full-screen state shows up, told either by the
 * native window's signal or by the widget's own state event. The state event also schedules the
 * request back to normal. A later resize to the designed size puts the limits on again, so loose_
 * marks the time in between.
 */
#include "FixedSize_qt.h"
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qtbackend {

namespace {
constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;
}

void FixedSize::Keep(QWidget& window, const QSize& size) {
    window.setFixedSize(size);
    window.installEventFilter(new FixedSize(window, size));
}

FixedSize::FixedSize(QWidget& window, const QSize& size) : QObject(&window), window_(window), designed_(size) {}

void FixedSize::Loosen() {
    if (loose_) return;
    loose_ = true;
    window_.setMinimumSize(0, 0);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool FixedSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!watching_ && window_.windowHandle()) {
            watching_ = true;
            // Told as the request goes out, before any answer of the compositor.
            connect(window_.windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
                if (state & kRefused) Loosen();
            });
        }
        break;
    case QEvent::WindowStateChange:
        // The compositor's answer: asked back once it has been given.
        if (window_.windowState() & kRefused) {
            Loosen();
            // Left to the event loop, so the state is tested again: it may have changed by then.
            QTimer::singleShot(0, this, [this] {
                if (window_.windowState() & kRefused) window_.setWindowState(window_.windowState() & ~kRefused);
            });
        }
        break;
    case QEvent::Resize:
        // Sizes passed through on the way back leave the limits off; only the designed one, in a
        // normal state, ends the loose time.
        if (loose_ && !(window_.windowState() & kRefused) && window_.size() == designed_) {
            loose_ = false;
            window_.setFixedSize(designed_);
        }
        break;
    default:
        break;
    }
    return false;
}

}  // namespace qtbackend
