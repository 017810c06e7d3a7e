// The notification-area icon on Linux. Qt's QSystemTrayIcon shows it as a
// StatusNotifierItem where a host runs, or in an XEmbed tray; where there is
// neither, the fallback window stands in. Qt 6.4 decides once per process
// whether the D-Bus tray exists, at the first QSystemTrayIcon, so this class
// makes none until a host is there, watches the host's name and makes the
// icon afresh whenever a host appears or restarts. Nothing else in the
// process may create a QSystemTrayIcon or ask isSystemTrayAvailable().
#pragma once
#include "TrayFallback_qt.h"
#include "XEmbedTrayWatch_qt.h"
#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace qtbackend {

struct TrayMenuEntry {
    QString text;
    bool enabled = true;
    bool separator = false;
};

class TrayIcon : public QObject {
    Q_OBJECT
public:
    using PressHandler = TrayFallbackWindow::PressHandler;
    using MenuHandler = std::function<void(int entryIndex)>;
    enum class Shown { Nothing, StatusNotifier, XEmbed, Fallback };

    TrayIcon(const QIcon& icon, const QString& tip, PressHandler onPress, MenuHandler onMenuEntry,
             QObject* parent = nullptr);
    ~TrayIcon() override;

    // As the shell's add and delete: false when already up, or not up.
    bool Add();
    bool Remove();
    bool IsUp() const { return up_; }
    Shown ShownAs() const { return shown_; }
    QWidget* FallbackWindow() const;

    // The program's popup, for hosts that draw the menu themselves (over
    // com.canonical.dbusmenu). Kept as given until the next call.
    void SetMenu(const std::vector<TrayMenuEntry>& entries);
    // Where the popup's entries come from: asked each time a host is about
    // to draw the menu, and whenever the program has run, so a status line
    // that changed since is current in every host.
    using MenuSource = std::function<std::vector<TrayMenuEntry>()>;
    void SetMenuSource(MenuSource source);

private Q_SLOTS:
    void HostRegistered();

private:
    void Place(bool remakeStatusNotifier);
    void FillMenu();
    void ShowQtIcon(Shown as);
    void ShowFallback();
    void Clear();
    bool StatusNotifierHostPresent() const;
    bool XEmbedTrayPresent() const;

    QIcon icon_;
    QString tip_;
    PressHandler onPress_;
    MenuHandler onMenuEntry_;
    MenuSource menuSource_;
    QDBusConnection bus_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::vector<TrayMenuEntry> entries_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> qtIcon_;
    std::unique_ptr<TrayFallbackWindow> fallback_;
    std::unique_ptr<XEmbedTrayWatch> xembedWatch_;
    bool up_ = false;
    bool refreshing_ = false;
    Shown shown_ = Shown::Nothing;
};

}  // namespace qtbackend
