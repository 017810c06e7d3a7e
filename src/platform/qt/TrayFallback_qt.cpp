/*
 * Draws a small window in place of a tray icon and passes mouse presses on it to the handler given
 * at construction. One platform test picks between two forms, and construction, placing and
 * painting each ask it again, so they agree. The handler is called without a check for an empty
 * one, so it must hold a target.
 */
#include "TrayFallback_qt.h"
#include "FixedSize_qt.h"
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kSide = 24;    // device-independent pixels, as a panel icon
constexpr int kMargin = 4;
// An ordinary window: wide enough for the compositor's title bar with the
// tip, the icon drawn at a size panels use.
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 48;
constexpr int kWindowIcon = 32;

Qt::WindowFlags FlagsFor(bool placesItself) {
    if (placesItself)
        return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}
}  // namespace

namespace qtbackend {

// Matches by prefix, so variants such as "wayland-egl" count too.
bool TrayFallbackWindow::CanPlaceItself() { return !QGuiApplication::platformName().startsWith("wayland"); }

TrayFallbackWindow::TrayFallbackWindow(const QIcon& icon, const QString& tip, PressHandler onPress)
    : QWidget(nullptr, FlagsFor(CanPlaceItself())), icon_(icon), onPress_(std::move(onPress)) {
    setWindowTitle(tip);
    setWindowIcon(icon);
    setToolTip(tip);
    if (!CanPlaceItself()) {
        FixedSize::Keep(*this, QSize(kWindowWidth, kWindowHeight));
        return;
    }
    // Showing the window must not take the focus from the user's work.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSide, kSide);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { PlaceInCorner(); });
    PlaceInCorner();
}

void TrayFallbackWindow::PlaceInCorner() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !CanPlaceItself()) return;
    QRect area = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1: an area 1920 wide from 0 gives x = 1919 +
    // 1 - 4 - 24 = 1892.
    move(area.right() + 1 - kMargin - kSide, area.bottom() + 1 - kMargin - kSide);
}

void TrayFallbackWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (CanPlaceItself()) {
        icon_.paint(&painter, rect());
        return;
    }
    // In a 200 by 48 window the picture's top left lands at 84, 8.
    QRect picture(0, 0, kWindowIcon, kWindowIcon);
    picture.moveCenter(rect().center());
    icon_.paint(&painter, picture);
}

void TrayFallbackWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton) onPress_(TrayPress::Left, at);
    else if (event->button() == Qt::RightButton) onPress_(TrayPress::Right, at);
    else if (event->button() == Qt::MiddleButton) onPress_(TrayPress::Middle, at);
}

// Qt sends the first click as an ordinary press, so the handler gets Left before LeftDouble.
void TrayFallbackWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) onPress_(TrayPress::LeftDouble, event->globalPosition().toPoint());
}

void TrayFallbackWindow::closeEvent(QCloseEvent* event) {
    // Closed from a title bar, the armed program could be reached no more.
    event->ignore();
}

}  // namespace qtbackend
