// python3-dbusmock's notification_daemon template on the private session
// bus: the desktop's notification server, recording each call, with the
// signals a real one sends when a notice's button is chosen or it closes.
#pragma once
#include "MockCalls.h"
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testbus {

class NotificationsMock {
public:
    // The capabilities it lists (space-separated); empty: the template's own,
    // which put no buttons on notices.
    explicit NotificationsMock(const QString& capabilities = QString());
    ~NotificationsMock();
    NotificationsMock(const NotificationsMock&) = delete;
    NotificationsMock& operator=(const NotificationsMock&) = delete;

    std::vector<RecordedCall> CallsOf(const QString& method) const;
    // From now on the method runs this Python code (dbusmock's).
    void Answer(const QString& method, const QString& inSignature, const QString& outSignature, const QString& code);
    void Refuse(const QString& method, const QString& inSignature, const QString& outSignature);
    void EmitActionInvoked(uint id, const QString& key);
    void EmitNotificationClosed(uint id, uint reason);

private:
    QProcess process_;
};

}  // namespace testbus
