// The test's own notification-area host (sni_host.py) on the private
// session bus: started, stopped and restarted by the test, and asked to
// press the items that registered with it and to read and click their menus.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

namespace testbus {

struct HostMenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
    bool visible = true;
    QString type;  // "standard" or "separator"
};

class SniHost {
public:
    // hostRegistered false: the watcher's name is owned, but it says no host is behind it.
    explicit SniHost(bool start = true, bool hostRegistered = true);
    ~SniHost();
    SniHost(const SniHost&) = delete;
    SniHost& operator=(const SniHost&) = delete;

    void Start();
    void Stop();

    QStringList Items();
    QString ToolTipTitle(unsigned item = 0);
    // The item's IconName and the widths of its IconPixmap pictures.
    std::pair<QString, QList<int>> IconOffered(unsigned item = 0);
    void Activate(int x, int y, unsigned item = 0);
    void ContextMenu(int x, int y, unsigned item = 0);
    // As a host that calls AboutToShow before it draws.
    std::vector<HostMenuEntry> MenuLayout(unsigned item = 0);
    // As a host that draws what the menu's signals last told it.
    std::vector<HostMenuEntry> FollowedMenu(unsigned item = 0);
    void MenuEvent(int id, unsigned item = 0);

private:
    QList<QVariant> Call(const char* method, const QVariantList& arguments);
    std::vector<HostMenuEntry> Entries(const char* method, unsigned item);
    QProcess process_;
    bool hostRegistered_;
};

}  // namespace testbus
