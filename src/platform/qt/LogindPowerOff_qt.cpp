#include "LogindPowerOff_qt.h"
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace {

const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";

// polkit may be showing the user a password prompt while PowerOff waits;
// the wait runs a local event loop, so the program stays responsive.
constexpr int kPowerOffTimeoutMs = 10 * 60 * 1000;
constexpr int kQueryTimeoutMs = 25 * 1000;

bool NoLoginManager(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown || error.name() == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

QString Describe(const QDBusError& error) {
    QString text = error.name() + ": " + error.message();
    if (NoLoginManager(error)) return "no login manager on the system bus (" + text + ")";
    return text;
}

QDBusMessage Call(const QDBusConnection& bus, const char* method, const QVariantList& arguments, int timeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    call.setArguments(arguments);
    // Let polkit ask for a password rather than refuse outright.
    call.setInteractiveAuthorizationAllowed(true);
    return bus.call(call, QDBus::BlockWithGui, timeoutMs);
}

}  // namespace

namespace qtbackend {

bool RequestPowerOff(const QDBusConnection& systemBus, QString& reason) {
    if (!systemBus.isConnected()) {
        reason = "no system bus (" + systemBus.lastError().name() + ": " + systemBus.lastError().message() + ")";
        return false;
    }

    QDBusMessage answer = Call(systemBus, "CanPowerOff", {}, kQueryTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        reason = Describe(QDBusError(answer));
        return false;
    }
    const QString can = answer.arguments().value(0).toString();
    // "challenge" means polkit will ask; the request goes ahead and polkit decides.
    if (can == "no" || can == "na") {
        reason = "org.freedesktop.login1.Manager.CanPowerOff: " + can +
                 (can == "no" ? " (this user may not power off the system)" : " (power-off is not available here)");
        return false;
    }

    QDBusMessage result = Call(systemBus, "PowerOff", {QVariant(true)}, kPowerOffTimeoutMs);
    if (result.type() == QDBusMessage::ErrorMessage) {
        reason = Describe(QDBusError(result));
        return false;
    }
    return true;
}

bool RequestPowerOff(QString& reason) { return RequestPowerOff(QDBusConnection::systemBus(), reason); }

}  // namespace qtbackend
