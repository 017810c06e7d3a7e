// Where no notification area exists: a small undecorated window that stays
// on top in a corner of the screen, shows the icon, carries the tip and
// reports presses as the icon would.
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

    // Into the bottom-right corner of the available area of the primary screen.
    void PlaceInCorner();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QIcon icon_;
    PressHandler onPress_;
};

}  // namespace qtbackend
