// Keeps a window at its designed size. A window of fixed size is never
// maximized nor full screen, whatever the window system offers (Qt's own
// title bar under Wayland has the button). A compositor that maximizes
// sends the size it wants and takes no other until the window asks back:
// so while asked, the window may take that size, then asks back and is its
// designed size again.
#pragma once
#include <QObject>
#include <QSize>

class QWidget;

namespace qtbackend {

class FixedSize : public QObject {
public:
    // Fixes the widget's size now and keeps it so; owned by the widget.
    static void Keep(QWidget& window, const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FixedSize(QWidget& window, const QSize& size);
    void Loosen();

    QWidget& window_;
    QSize designed_;
    bool watching_ = false;
    bool loose_ = false;
};

}  // namespace qtbackend
