// What a tray icon under test reported: presses with their positions, and
// chosen menu entries; plus the icon and menu the tests give it.
#pragma once
#include "TrayIcon_qt.h"
#include <QPixmap>
#include <QPoint>
#include <vector>

namespace testbus {

struct TrayRecorder {
    struct Press {
        qtbackend::TrayPress press;
        QPoint at;
    };
    std::vector<Press> presses;
    std::vector<int> chosen;

    qtbackend::TrayIcon::PressHandler OnPress() {
        return [this](qtbackend::TrayPress press, const QPoint& at) { presses.push_back({press, at}); };
    }
    qtbackend::TrayIcon::MenuHandler OnMenu() {
        return [this](int index) { chosen.push_back(index); };
    }
};

inline QIcon TestIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::darkRed);
    return QIcon(pixmap);
}

// The program's popup as it stands while armed: a grey status line, a
// separator, set again, quit.
inline std::vector<qtbackend::TrayMenuEntry> ArmedMenu(const QString& status, bool resetEnabled = true) {
    return {{status, false, false},
            {QString(), true, true},
            {QString::fromUtf8(u8"再設定"), resetEnabled, false},
            {QString::fromUtf8(u8"終了する"), true, false}};
}

}  // namespace testbus
