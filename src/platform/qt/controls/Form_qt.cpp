// The form: a top-level window of fixed size, without caption buttons
// unless it asks for a system menu. A close from the window manager is the
// close message, which the portable form decides on.
#include "desktop/FixedSize_qt.h"
#include "Forms.h"
#include "desktop/FrameExtents_qt.h"
#include "Keys_qt.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QCloseEvent>
#include <QMoveEvent>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

namespace qtbackend {

namespace {
class FormWindow : public QWidget {
public:
    FormWindow(TCustomForm& form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form) {}

    // Centres the window, frame and all, on the screen's free area, before
    // it is mapped: with the frame the window manager says it will draw, so
    // the window is painted once where it stays. Where it cannot say, or
    // frames it otherwise, the window is centred again once framed.
    void Centre() {
        centreWhenFramed_ = true;
        QMargins frame;
        if (FrameBeforeMap(*this, frame)) {
            // A native window is placed by its inside, as far as Qt knows its
            // frame, which it may not know yet; the frame is drawn around it.
            const QPoint inside = Centred(QRect(QPoint(), size().grownBy(frame))) + QPoint(frame.left(), frame.top());
            move(inside - (geometry().topLeft() - pos()));
        } else {
            MoveToCentre(size());
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The window stays: closing is the portable form's to decide, and
        // for the main form it ends the program through the exit steps.
        event->ignore();
        TMessage message;
        message.Msg = win::WM_CLOSE;
        form_.UserMessage(message);
    }

    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (centreWhenFramed_ && isVisible() && frameGeometry().size() != size()) {
            centreWhenFramed_ = false;
            // Placed right before it was mapped, it is not moved for a pixel of rounding.
            const QPoint off = Centred(frameGeometry()) - frameGeometry().topLeft();
            if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1) MoveToCentre(frameGeometry().size());
        }
    }

private:
    // Where a window's frame of that size stands in the middle of the free area.
    QPoint Centred(const QRect& whole) const {
        QScreen* at = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!at) return whole.topLeft();
        QRect area = at->availableGeometry();
        return {area.x() + (area.width() - whole.width()) / 2, area.y() + (area.height() - whole.height()) / 2};
    }
    // A window's position is its frame's.
    void MoveToCentre(const QSize& whole) { move(Centred(QRect(QPoint(), whole))); }

    TCustomForm& form_;
    bool centreWhenFramed_ = false;
};

class FormPeer : public QtPeer {
public:
    explicit FormPeer(TCustomForm& form) : QtPeer(form), form_(form) {
        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (form.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        auto* window = new FormWindow(form, flags);
        if (form.BorderStyle == bsSingle)
            FixedSize::Keep(*window, QSize(form.ClientWidth, form.ClientHeight));
        else
            window->resize(form.ClientWidth, form.ClientHeight);
        Adopt(window);
        // The window manager works out its frame while the controls are made.
        if (form.CentreOnNextShow()) AskFrameBeforeMap(*window);
        if (form.Visible()) Changed(Prop::Visible);
    }

    void ApplyText() override { widget_->setWindowTitle(Widen(form_.Caption())); }

    void Changed(Prop what) override {
        if (!widget_) return;
        switch (what) {
            case Prop::Visible:
                if (form_.Visible()) {
                    ShowWindow();
                } else if (widget_->isVisible()) {
                    // Shown again, it must stand where it stood: Qt would
                    // place the window's inside where its frame was.
                    framePlace_ = widget_->frameGeometry().topLeft();
                    placed_ = true;
                    widget_->hide();
                }
                break;
            case Prop::Bounds:
                break;  // a form's place is its centring and its client size
            default:
                QtPeer::Changed(what);
        }
    }

    void BringToFront() override {
        if (!widget_ || !widget_->isVisible()) return;
        widget_->raise();
        widget_->activateWindow();
    }

private:
    void ShowWindow() {
        // The middle of the screen the first time; afterwards where the user left it.
        auto* window = static_cast<FormWindow*>(widget_.data());
        if (form_.CentreOnNextShow())
            window->Centre();
        else if (placed_)
            window->move(framePlace_);
        bool first = !shownBefore_;
        shownBefore_ = true;
        window->show();
        ApplyHints(form_);
        if (first && !window->focusWidget())
            if (QWidget* stop = FirstTabStop(form_)) stop->setFocus(Qt::TabFocusReason);
    }

    TCustomForm& form_;
    bool shownBefore_ = false;
    bool placed_ = false;
    QPoint framePlace_;
};
}  // namespace

ControlPeer* CreateFormPeer(TCustomForm& form) { return new FormPeer(form); }

}  // namespace qtbackend
