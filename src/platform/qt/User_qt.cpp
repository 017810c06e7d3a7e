// The user's name; there is no Windows folder here.
#include "Text_qt.h"
#include "services/Files.h"
#include "services/Session.h"
#include <QString>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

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

std::uint32_t sys::GetWindowsDirectory(char*, std::uint32_t) { return 0; }
