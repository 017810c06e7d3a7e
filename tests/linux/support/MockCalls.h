// What a python3-dbusmock object recorded (its org.freedesktop.DBus.Mock
// interface), and asking it to do more.
#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <vector>

namespace testbus {

struct MockedObject {
    QDBusConnection bus;
    QString name, path;
};

struct RecordedCall {
    QString method;
    QVariantList arguments;  // containers still as QDBusArgument
};

// Calls a method of the mock's own interface; throws on an error.
QDBusMessage CallMock(const MockedObject& object, const char* method, const QVariantList& arguments);
// Every call the mock recorded, oldest first.
std::vector<RecordedCall> ReadCalls(const MockedObject& object);
// From now on the method raises this D-Bus error.
void MakeMockRaise(const MockedObject& object, const QString& interface, const QString& method,
                   const QString& inSignature, const QString& outSignature, const QString& errorName,
                   const QString& message);

}  // namespace testbus
