// Where no notification area exists, a small window stands in for the icon:
// it shows the icon, carries the tip and reports presses as the icon would.
// On a window system that lets a program place its windows (X11) it is an
// undecorated window that stays on top in a corner of the screen. Where the
// compositor places every window itself (Wayland) it is an ordinary small
// window titled with the tip and carrying the icon, found where the desktop
// lists its windows.
#pragma once
#include <QIcon>
#include <QWidget>
#include <functional>

namespace qtbackend {

enum class TrayPress { Left, Right, LeftDouble, Middle };

class TrayFallbackWindow : public QWidget {
public:
    using PressHandler = std::function<void(TrayPress, const QPoint& globalPos)>;

    TrayFallbackWindow(const QIcon& icon, const QString& tip, PressHandler onPress);

    // Whether this window system lets the stand-in take a corner.
    static bool CanPlaceItself();

    // Into the bottom-right corner of the available area of the primary
    // screen, where it can.
    void PlaceInCorner();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QIcon icon_;
    PressHandler onPress_;
};

}  // namespace qtbackend
