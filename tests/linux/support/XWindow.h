// A window as the X server holds it, read and pressed with the standard
// tools (xprop, xwininfo, xdotool), so a test sees what a desktop sees.
#pragma once
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testbus {

inline QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(15000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

struct XWindow {
    QString id;

    static XWindow Of(const QWidget* widget) { return XWindow{"0x" + QString::number(widget->winId(), 16)}; }

    QString Property(const char* name) const { return RunTool("xprop", {"-id", id, name}).trimmed(); }
    QRect Geometry() const {
        QString info = RunTool("xwininfo", {"-id", id});
        auto number = [&](const char* label) {
            return QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info).captured(1).toInt();
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                     number("Height"));
    }
    bool Viewable() const { return RunTool("xwininfo", {"-id", id}).contains("IsViewable"); }
    // Taken in among another program's windows (docked), rather than a top-level one.
    bool Reparented() const {
        QString info = RunTool("xwininfo", {"-children", "-id", id});
        auto parent = QRegularExpression(R"(Parent window id:\s+(0x[0-9a-f]+)(.*))").match(info);
        return parent.hasMatch() && !parent.captured(2).contains("the root window") && parent.captured(1) != "0x0";
    }
};

// Moves the pointer there and clicks the button (1 left, 2 middle, 3 right).
inline void Click(const QPoint& at, int button, int repeat = 1) {
    RunTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.1", "click",
                        "--repeat", QString::number(repeat), "--delay", "50", QString::number(button)});
}

}  // namespace testbus
