// The system's own folders on Windows: the Windows folder and the user's
// Startup folder. The program's places beside its executable are the
// Windows layout's (layouts/WindowsPlaces.cpp).
#include "Text_win.h"
#include "services/Places.h"
#include "Windows_win.h"
#include <shlobj.h>

std::uint32_t sys::GetWindowsDirectory(char* buffer, std::uint32_t size) {
    wchar_t dir[MAX_PATH + 1];
    UINT units = ::GetWindowsDirectoryW(dir, MAX_PATH + 1);
    if (units == 0 || units > MAX_PATH) return 0;
    std::uint32_t room = size;
    if (!win32::CopyOut(win32::NarrowPath(win32::WideString(dir, units)), buffer, room)) return room;
    return room - 1;
}

AnsiString sys::StartupFolder() {
    wchar_t dir[MAX_PATH];
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, dir))) return AnsiString();
    return win32::NarrowPath(dir);
}
