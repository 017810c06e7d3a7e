/*
 * Asks logind over D-Bus to power the machine off, in two chained asynchronous calls. CanPowerOff
 * goes first; unless it fails or answers "no" or "na", its reply handler sends PowerOff. Ask does
 * the sending for both and passes errors on as ordinary replies, so each handler tests the message
 * type itself. Every path ends in one call of the caller's callback.
 */
#include "LogindPowerOff_qt.h"
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";

// polkit may be showing the user a password prompt while PowerOff waits.
constexpr int kPowerOffTimeoutMs = 10 * 60 * 1000;
constexpr int kQueryTimeoutMs = 25 * 1000;

// Two error names count as the same case: no such service on the bus, or a name without an owner.
bool NoLoginManager(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown || error.name() == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

QString Describe(const QDBusError& error) {
    QString text = error.name() + ": " + error.message();
    if (NoLoginManager(error)) return "no login manager on the system bus (" + text + ")";
    return text;
}

// Sends the call and hands its reply (or error) to `then`, from the event loop.
void Ask(const QDBusConnection& bus, const char* method, const QVariantList& arguments, int timeoutMs,
         std::function<void(const QDBusMessage&)> then) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    call.setArguments(arguments);
    // Let polkit ask for a password rather than refuse outright.
    call.setInteractiveAuthorizationAllowed(true);
    // The watcher has no parent, so the finished handler must dispose of it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                         // deleteLater puts the deletion off until control is back in the event
                         // loop, so the watcher and this handler outlive the call of `then`.
                         finished->deleteLater();
                         then(finished->reply());
                     });
}

}  // namespace

namespace qtbackend {

void RequestPowerOff(const QDBusConnection& systemBus, PowerOffAnswer answered) {
    if (!systemBus.isConnected()) {
        // This answer comes before RequestPowerOff returns, so the caller must be ready for it by
        // then.
        answered(false,
                 "no system bus (" + systemBus.lastError().name() + ": " + systemBus.lastError().message() + ")");
        return;
    }
    // The handler runs after this function has returned, when the reference may be gone; it
    // captures this copy of the connection instead.
    QDBusConnection bus = systemBus;
    Ask(bus, "CanPowerOff", {}, kQueryTimeoutMs, [bus, answered](const QDBusMessage& answer) {
        if (answer.type() == QDBusMessage::ErrorMessage) return answered(false, Describe(QDBusError(answer)));
        // value(0) of an empty argument list gives an empty string, which is not a refusal, so
        // PowerOff is still tried.
        const QString can = answer.arguments().value(0).toString();
        // "challenge" means polkit will ask; the request goes ahead and polkit decides.
        if (can == "no" || can == "na")
            return answered(false, "org.freedesktop.login1.Manager.CanPowerOff: " + can +
                                       (can == "no" ? " (this user may not power off the system)"
                                                    : " (power-off is not available here)"));
        // The true argument is PowerOff's interactive flag, which allows polkit to ask the user.
        Ask(bus, "PowerOff", {QVariant(true)}, kPowerOffTimeoutMs, [answered](const QDBusMessage& result) {
            if (result.type() == QDBusMessage::ErrorMessage) return answered(false, Describe(QDBusError(result)));
            answered(true, QString());
        });
    });
}

void RequestPowerOff(PowerOffAnswer answered) { RequestPowerOff(QDBusConnection::systemBus(), std::move(answered)); }

}  // namespace qtbackend
