/*
 * Runs a Python child process that plays the notification server for as long as the object lives,
 * and drives it by calls on the private session bus. The constructor returns only once the
 * server's name is owned, so the other methods can call it straight away. Recorded calls and
 * scripted answers are held by the child, not by this object.
 */
#include "NotificationsMock.h"
#include "PrivateBuses.h"
#include <stdexcept>

namespace {
const char* const kName = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";

testbus::MockedObject Server() { return {testbus::SessionBus(), kName, kPath}; }
}  // namespace

namespace testbus {

NotificationsMock::NotificationsMock(const QString& capabilities) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{"-m", "dbusmock", "--session", "--template", "notification_daemon"};
    // The text goes into the JSON as it stands, so it must hold no quotes or backslashes: actions
    // body becomes {"capabilities": "actions body"}.
    if (!capabilities.isEmpty()) arguments << "-p" << QString(R"({"capabilities": "%1"})").arg(capabilities);
    process_.start("/usr/bin/python3", arguments);
    // A child that exits early ends the wait at once; the second look at the name tells that case
    // from a good start.
    if (!WaitUntil([&] { return HasOwner(SessionBus(), kName) || process_.state() == QProcess::NotRunning; }) ||
        !HasOwner(SessionBus(), kName))
        throw std::runtime_error("the notification server mock did not start");
}

NotificationsMock::~NotificationsMock() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
    // The name can outlast the process for a moment, and a mock started next must not take the old
    // owner for its own.
    WaitUntil([] { return !HasOwner(SessionBus(), kName); }, 5000);
}

std::vector<RecordedCall> NotificationsMock::CallsOf(const QString& method) const {
    std::vector<RecordedCall> found;
    for (const RecordedCall& call : ReadCalls(Server()))
        if (call.method == method) found.push_back(call);
    return found;
}

void NotificationsMock::Answer(const QString& method, const QString& inSignature, const QString& outSignature,
                               const QString& code) {
    CallMock(Server(), "AddMethod", {QString(kName), method, inSignature, outSignature, code});
}

void NotificationsMock::Refuse(const QString& method, const QString& inSignature, const QString& outSignature) {
    MakeMockRaise(Server(), kName, method, inSignature, outSignature, "org.freedesktop.DBus.Error.AccessDenied",
                  "not now");
}

void NotificationsMock::EmitActionInvoked(uint id, const QString& key) {
    // The wrapped list travels as one argument holding the signal's values, in the order of the
    // signature: u for the id, s for the key.
    CallMock(Server(), "EmitSignal",
             {QString(kName), QString("ActionInvoked"), QString("us"), QVariant::fromValue(QVariantList{id, key})});
}

void NotificationsMock::EmitNotificationClosed(uint id, uint reason) {
    CallMock(Server(), "EmitSignal",
             {QString(kName), QString("NotificationClosed"), QString("uu"), QVariant::fromValue(QVariantList{id, reason})});
}

}  // namespace testbus
