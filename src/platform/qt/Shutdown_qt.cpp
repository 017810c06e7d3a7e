// The shutdown request: a normal power-off asked of logind, with the
// system's reason in the program's code page when it is refused.
#include "desktop/LogindPowerOff_qt.h"
#include "Text_qt.h"
#include "services/Session.h"

void sys::ExitWindowsEx(unsigned flags, unsigned, Answer answered) {
    // Only a normal shutdown is ever asked for here: never a reboot, a
    // log-off or a forced end.
    if (flags != win::EWX_SHUTDOWN) return answered(Failure("unsupported shutdown request"));
    qtbackend::RequestPowerOff([answered = std::move(answered)](bool accepted, const QString& reason) {
        answered(accepted ? Success() : Failure(qtbackend::Narrow(reason)));
    });
}
