// The shutdown request: a normal power-off asked of logind, with the
// system's reason in the program's code page when it is refused.
#include "LogindPowerOff_qt.h"
#include "Text_qt.h"
#include "services/Session.h"

sys::Result sys::ExitWindowsEx(unsigned flags, unsigned) {
    // Only a normal shutdown is ever asked for here: never a reboot, a
    // log-off or a forced end.
    if (flags != win::EWX_SHUTDOWN) return Failure("unsupported shutdown request");
    QString reason;
    if (qtbackend::RequestPowerOff(reason)) return Success();
    return Failure(qtbackend::Narrow(reason));
}

// A person shutting Linux down says they turn the computer off.
AnsiString sys::SystemName() { return "PC"; }
