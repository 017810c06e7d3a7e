// The power-off request on Linux: logind on the system bus, asked first
// whether this user may power off, then asked for a normal power-off with
// polkit free to ask the user. Never forced past inhibitors, never a reboot.
#pragma once
#include <QString>

class QDBusConnection;

namespace qtbackend {

// True when logind accepted the request (the power-off is then under way).
// On refusal returns false and sets reason to the system's words: the D-Bus
// error's name and message, or CanPowerOff's answer.
bool RequestPowerOff(const QDBusConnection& systemBus, QString& reason);

// The same on the bus named by DBUS_SYSTEM_BUS_ADDRESS, or the system's own.
bool RequestPowerOff(QString& reason);

}  // namespace qtbackend
