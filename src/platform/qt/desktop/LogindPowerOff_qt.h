// The power-off request on Linux: logind on the system bus, asked first
// whether this user may power off, then asked for a normal power-off with
// polkit free to ask the user. Never forced past inhibitors, never a reboot.
#pragma once
#include <QString>
#include <functional>

class QDBusConnection;

namespace qtbackend {

// accepted: logind took the request (the power-off is then under way). On
// refusal, reason carries the system's words: the D-Bus error's name and
// message, or CanPowerOff's answer.
using PowerOffAnswer = std::function<void(bool accepted, const QString& reason)>;

// Asks without waiting: polkit may keep the request open while it asks the
// user for a password, and the program goes on meanwhile. The answer comes
// once, from the event loop (at once when there is no bus to ask).
void RequestPowerOff(const QDBusConnection& systemBus, PowerOffAnswer answered);

// The same on the bus named by DBUS_SYSTEM_BUS_ADDRESS, or the system's own.
void RequestPowerOff(PowerOffAnswer answered);

}  // namespace qtbackend
