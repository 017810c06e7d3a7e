/*
 * Runs python3-dbusmock's logind template as a child process and steers it over the private system
 * bus. The constructor returns once the login name has an owner, so the other methods can address
 * the mock straight away. Queries and changes go through the helpers of MockCalls, and recorded
 * calls are fetched afresh from the mock each time rather than kept here.
 */
#include "LogindMock.h"
#include "MockCalls.h"
#include "PrivateBuses.h"
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <stdexcept>

namespace {
const char* const kName = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";

testbus::MockedObject Logind() { return {testbus::SystemBus(), kName, kPath}; }
}  // namespace

namespace testbus {

LogindMock::LogindMock(const QString& parametersJson) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", "logind", "-p", parametersJson});
    // An early exit of the process ends the wait too, so a failed start is reported without
    // waiting out the time; the second HasOwner then tells it from success.
    if (!WaitUntil([&] { return HasOwner(SystemBus(), kName) || process_.state() == QProcess::NotRunning; }) ||
        !HasOwner(SystemBus(), kName))
        throw std::runtime_error("the logind mock did not start");
}

LogindMock::~LogindMock() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
    // The next mock, or a test that needs no login manager, must find the name free, so the
    // destructor waits for the bus to drop it.
    WaitUntil([] { return !HasOwner(SystemBus(), kName); }, 5000);
}

bool LogindMock::Running() const { return process_.state() == QProcess::Running; }

QStringList LogindMock::CalledMethods() const {
    QStringList names;
    for (const auto& call : ReadCalls(Logind())) names << call.method;
    return names;
}

std::vector<QVariantList> LogindMock::CallsOf(const QString& method) const {
    std::vector<QVariantList> result;
    for (const auto& call : ReadCalls(Logind()))
        if (call.method == method) result.push_back(call.arguments);
    return result;
}

void LogindMock::MakeRun(const QString& method, const QString& inSignature, const QString& outSignature,
                         const QString& code) {
    CallMock(Logind(), "AddMethod", {QString(kManager), method, inSignature, outSignature, code});
}

void LogindMock::MakeRaise(const QString& method, const QString& inSignature, const QString& outSignature,
                           const QString& errorName, const QString& message) {
    MakeMockRaise(Logind(), kManager, method, inSignature, outSignature, errorName, message);
}

void LogindMock::EmitPrepareForShutdown(bool start) {
    // EmitSignal wants the signal's arguments as one array, so start travels as a list of one,
    // matching the signature b.
    CallMock(Logind(), "EmitSignal",
             {QString(kManager), QString("PrepareForShutdown"), QString("b"),
              QVariant::fromValue(QVariantList{QVariant(start)})});
}

}  // namespace testbus
