// The user's session: their name, and the shutdown request (a normal
// power-off asked of logind, with the system's reason in the program's code
// page when it is refused).
#include "desktop/LogindPowerOff_qt.h"
#include "Text_qt.h"
#include "services/Session.h"
#include <QString>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

void sys::ExitWindowsEx(unsigned flags, unsigned, Answer answered) {
    // Only a normal shutdown is ever asked for here: never a reboot, a
    // log-off or a forced end.
    if (flags != win::EWX_SHUTDOWN) return answered(Failure("unsupported shutdown request"));
    qtbackend::RequestPowerOff([answered = std::move(answered)](bool accepted, const QString& reason) {
        answered(accepted ? Success() : Failure(qtbackend::Narrow(reason)));
    });
}

bool sys::GetUserName(char* buffer, std::uint32_t& size) {
    const passwd* user = ::getpwuid(::geteuid());
    if (!user || !user->pw_name) return false;
    AnsiString name = qtbackend::Narrow(QString::fromLocal8Bit(user->pw_name));
    // Into the caller's buffer as the system's call does: false when the
    // bytes and their zero do not fit, with the size that would.
    std::uint32_t needed = static_cast<std::uint32_t>(name.size()) + 1;
    if (!buffer || needed > size) {
        size = needed;
        return false;
    }
    std::memcpy(buffer, name.c_str(), needed);
    size = needed;
    return true;
}
