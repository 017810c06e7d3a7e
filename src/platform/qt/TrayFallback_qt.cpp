#include "TrayFallback_qt.h"
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kSide = 24;    // device-independent pixels, as a panel icon
constexpr int kMargin = 4;
}  // namespace

namespace qtbackend {

TrayFallbackWindow::TrayFallbackWindow(const QIcon& icon, const QString& tip, PressHandler onPress)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      icon_(icon),
      onPress_(std::move(onPress)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tip);
    setToolTip(tip);
    setFixedSize(kSide, kSide);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { PlaceInCorner(); });
    PlaceInCorner();
}

void TrayFallbackWindow::PlaceInCorner() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    move(area.right() + 1 - kMargin - kSide, area.bottom() + 1 - kMargin - kSide);
}

void TrayFallbackWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    icon_.paint(&painter, rect());
}

void TrayFallbackWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton) onPress_(TrayPress::Left, at);
    else if (event->button() == Qt::RightButton) onPress_(TrayPress::Right, at);
    else if (event->button() == Qt::MiddleButton) onPress_(TrayPress::Middle, at);
}

void TrayFallbackWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) onPress_(TrayPress::LeftDouble, event->globalPosition().toPoint());
}

}  // namespace qtbackend
