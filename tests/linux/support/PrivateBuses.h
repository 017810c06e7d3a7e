// Connections to the private buses that with-private-buses.sh starts. A
// test that would otherwise reach the machine's own system bus (and so its
// real login manager) stops before it connects.
#pragma once
#include <QDBusConnection>
#include <QString>
#include <functional>

namespace testbus {

// Aborts the test program unless both bus addresses are set and neither is
// the machine's own bus.
void RequirePrivateBuses();

QDBusConnection SystemBus();   // the private system bus
QDBusConnection SessionBus();  // the private session bus

// Runs the event loop until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Whether a name has an owner on the bus.
bool HasOwner(const QDBusConnection& bus, const QString& name);

// The directory of the test scripts (sni_host.py and friends).
QString ScriptDir();

}  // namespace testbus
