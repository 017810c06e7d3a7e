// The shutdown request: the privilege first, then the request itself.
#include "Errors_win.h"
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

sys::Result sys::ExitWindowsEx(unsigned flags, unsigned reason) {
    if (EnableShutdownPrivilege() && ::ExitWindowsEx(flags, reason)) return Success();
    return win32::LastErrorFailure();
}

AnsiString sys::SystemName() { return "Windows"; }
