// A notice on the Linux desktop: the notification server of the session
// (org.freedesktop.Notifications), asked only with calls whose answers come
// later, so that nothing of ours ever waits on it. No server, a server that
// refuses or one that never answers: the notice is simply not shown.
#pragma once
#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace qtbackend {

struct NoticeContent {
    QString from;    // the program's name, as the server lists it
    QString title;   // the first line, the summary
    QString text;    // the second, the body
    QString action;  // the label of its one button, where the server puts buttons on notices
    QImage image;    // the program's icon
};

class DesktopNotice : public QObject {
    Q_OBJECT
public:
    // The key the button goes by in the server's calls.
    static const char* const kActionKey;
    // How long a notice stays before it goes by itself, where the server
    // lets the program say.
    static constexpr int kShownMs = 10000;

    // onAction runs when the button of the notice last shown is chosen.
    DesktopNotice(const QDBusConnection& bus, std::function<void()> onAction, QObject* parent = nullptr);

    // Asks for the notice and returns at once; it takes the place of the
    // one shown before, if that is still there.
    void Show(const NoticeContent& content);

private Q_SLOTS:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    void Notify(const NoticeContent& content, bool withButton);

    QDBusConnection bus_;
    std::function<void()> onAction_;
    quint64 requests_ = 0;  // the latest Show, so an older one's late answer is dropped
    uint shownId_ = 0;      // the server's number for the notice last shown
};

}  // namespace qtbackend
