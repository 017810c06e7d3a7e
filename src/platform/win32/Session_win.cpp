// The user's session: their log-on name, and the shutdown request (the
// privilege first, then the request itself).
#include "Errors_win.h"
#include "Text_win.h"
#include "services/Session.h"
#include "Windows_win.h"

namespace {
bool EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool ok = ::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
              ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
              // Success with this code means the token simply lacks the privilege.
              ::GetLastError() != ERROR_NOT_ALL_ASSIGNED;
    DWORD error = ::GetLastError();
    ::CloseHandle(token);
    ::SetLastError(error);
    return ok;
}
}  // namespace

// The system answers at once: the session's end follows as messages.
void sys::ExitWindowsEx(unsigned flags, unsigned reason, Answer answered) {
    if (EnableShutdownPrivilege() && ::ExitWindowsEx(flags, reason))
        answered(Success());
    else
        answered(win32::LastErrorFailure());
}

bool sys::GetUserName(char* buffer, std::uint32_t& size) {
    wchar_t name[257];
    DWORD units = 257;
    if (!::GetUserNameW(name, &units)) return false;
    return win32::CopyOut(win32::Narrow(name), buffer, size);
}
