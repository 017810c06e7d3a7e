// Whether the system bus answers at all. Qt reaches every bus through one
// thread of its own and waits there without end, so a bus that takes the
// connection and then says nothing would stop the session bus too.
#pragma once

namespace qtbackend {

// True when the bus named by DBUS_SYSTEM_BUS_ADDRESS (or the usual socket)
// answers the first words of a connection within the time, or is reached
// by a transport this does not know (left to D-Bus itself).
bool SystemBusAnswers(int milliseconds);

}  // namespace qtbackend
