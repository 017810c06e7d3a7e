// The shutdown request: a normal power-off asked of logind, with the
// system's reason in the program's code page when it is refused.
#include "LogindPowerOff_qt.h"
#include "Services.h"
#include "Text_qt.h"

bool sys::ExitWindowsEx(unsigned flags, unsigned, AnsiString& failure) {
    // Only a normal shutdown is ever asked for here: never a reboot, a
    // log-off or a forced end.
    if (flags != win::EWX_SHUTDOWN) {
        failure = "unsupported shutdown request";
        return false;
    }
    QString reason;
    if (qtbackend::RequestPowerOff(reason)) return true;
    failure = qtbackend::Narrow(reason);
    return false;
}
