// The user's name and the folders the program derives its paths from.
#include "Text_win.h"
#include "services/Files.h"
#include "services/Session.h"
#include "Windows_win.h"
#include <shlobj.h>
#include <cstring>

namespace {
// Into a caller's buffer as the system's calls do: false when the bytes
// and their zero do not fit, with the size that would.
bool CopyOut(const AnsiString& text, char* buffer, std::uint32_t& size) {
    std::uint32_t needed = static_cast<std::uint32_t>(text.size()) + 1;
    if (!buffer || needed > size) {
        size = needed;
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(buffer, text.c_str(), needed);
    size = needed;
    return true;
}
}  // namespace

bool sys::GetUserName(char* buffer, std::uint32_t& size) {
    wchar_t name[257];
    DWORD units = 257;
    if (!::GetUserNameW(name, &units)) return false;
    return CopyOut(win32::Narrow(name), buffer, size);
}

std::uint32_t sys::GetWindowsDirectory(char* buffer, std::uint32_t size) {
    wchar_t dir[MAX_PATH + 1];
    UINT units = ::GetWindowsDirectoryW(dir, MAX_PATH + 1);
    if (units == 0 || units > MAX_PATH) return 0;
    std::uint32_t room = size;
    if (!CopyOut(win32::NarrowPath(win32::WideString(dir, units)), buffer, room)) return room;
    return room - 1;
}

AnsiString sys::StartupFolder() {
    wchar_t dir[MAX_PATH];
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, dir))) return AnsiString();
    return win32::NarrowPath(dir);
}
