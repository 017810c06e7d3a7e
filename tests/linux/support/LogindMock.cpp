#include "LogindMock.h"
#include "PrivateBuses.h"
#include <QDBusArgument>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <stdexcept>

namespace {
const char* const kName = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";
const char* const kMock = "org.freedesktop.DBus.Mock";

QDBusMessage CallMock(const char* method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, kMock, method);
    call.setArguments(arguments);
    QDBusMessage reply = testbus::SystemBus().call(call, QDBus::BlockWithGui, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw std::runtime_error(("dbusmock " + QString(method) + ": " + reply.errorMessage()).toStdString());
    return reply;
}

// GetCalls answers a(tsav): timestamp, method name, arguments.
struct RecordedCall {
    QString method;
    QVariantList arguments;
};
std::vector<RecordedCall> ReadCalls() {
    QDBusMessage reply = CallMock("GetCalls", {});
    std::vector<RecordedCall> calls;
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        RecordedCall call;
        qulonglong stamp = 0;
        list.beginStructure();
        list >> stamp >> call.method;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant value;
            list >> value;
            call.arguments.push_back(value.variant());
        }
        list.endArray();
        list.endStructure();
        calls.push_back(call);
    }
    list.endArray();
    return calls;
}
}  // namespace

namespace testbus {

LogindMock::LogindMock(const QString& parametersJson) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", "logind", "-p", parametersJson});
    if (!WaitUntil([&] { return HasOwner(SystemBus(), kName) || process_.state() == QProcess::NotRunning; }) ||
        !HasOwner(SystemBus(), kName))
        throw std::runtime_error("the logind mock did not start");
}

LogindMock::~LogindMock() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
    WaitUntil([] { return !HasOwner(SystemBus(), kName); }, 5000);
}

bool LogindMock::Running() const { return process_.state() == QProcess::Running; }

QStringList LogindMock::CalledMethods() const {
    QStringList names;
    for (const auto& call : ReadCalls()) names << call.method;
    return names;
}

std::vector<QVariantList> LogindMock::CallsOf(const QString& method) const {
    std::vector<QVariantList> result;
    for (const auto& call : ReadCalls())
        if (call.method == method) result.push_back(call.arguments);
    return result;
}

void LogindMock::MakeRun(const QString& method, const QString& inSignature, const QString& outSignature,
                         const QString& code) {
    CallMock("AddMethod", {QString(kManager), method, inSignature, outSignature, code});
}

void LogindMock::MakeRaise(const QString& method, const QString& inSignature, const QString& outSignature,
                           const QString& errorName, const QString& message) {
    QString code = QString("raise dbus.exceptions.DBusException(%1, name=%2)")
                       .arg("'" + QString(message).replace("'", "\\'") + "'", "'" + errorName + "'");
    MakeRun(method, inSignature, outSignature, code);
}

void LogindMock::EmitPrepareForShutdown(bool start) {
    CallMock("EmitSignal", {QString(kManager), QString("PrepareForShutdown"), QString("b"),
                            QVariant::fromValue(QVariantList{QVariant(start)})});
}

}  // namespace testbus
