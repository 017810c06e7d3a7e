/*
 * Talks to a dbusmock object over its control interface, with CallMock as the single route, so
 * that a failure while reading calls or installing an error surfaces as an exception.
 */
#include "MockCalls.h"
#include <QDBusArgument>
#include <QDBusVariant>
#include <stdexcept>

namespace testbus {

QDBusMessage CallMock(const MockedObject& object, const char* method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.name, object.path, "org.freedesktop.DBus.Mock", method);
    call.setArguments(arguments);
    // BlockWithGui keeps the event loop running during a wait of up to 10 seconds, so handlers in
    // the test may run before this returns.
    QDBusMessage reply = object.bus.call(call, QDBus::BlockWithGui, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw std::runtime_error(("dbusmock " + QString(method) + ": " + reply.errorMessage()).toStdString());
    return reply;
}

std::vector<RecordedCall> ReadCalls(const MockedObject& object) {
    // GetCalls answers a(tsav): timestamp, method name, arguments.
    QDBusMessage reply = CallMock(object, "GetCalls", {});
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
            // Unwrapped here, so a recorded PowerOff(true) gives a plain bool instead of a
            // QDBusVariant.
            call.arguments.push_back(value.variant());
        }
        list.endArray();
        list.endStructure();
        calls.push_back(call);
    }
    list.endArray();
    return calls;
}

void MakeMockRaise(const MockedObject& object, const QString& interface, const QString& method,
                   const QString& inSignature, const QString& outSignature, const QString& errorName,
                   const QString& message) {
    // Apostrophes are escaped so that the one in "There's" does not end the Python string early.
    // The two-argument arg() fills both places in one pass, so a %2 inside the message stays as it
    // is.
    QString code = QString("raise dbus.exceptions.DBusException(%1, name=%2)")
                       .arg("'" + QString(message).replace("'", "\\'") + "'", "'" + errorName + "'");
    CallMock(object, "AddMethod", {interface, method, inSignature, outSignature, code});
}

}  // namespace testbus
