// Files and the profile-file functions, by their wide entry points.
#include "Services.h"
#include "SysUtils.h"
#include "Text_win.h"
#include "Windows_win.h"
#include <cstring>
#include <vector>

std::FILE* sys::OpenFile(const AnsiString& path, const char* mode) {
    return ::_wfopen(win32::Widen(path).c_str(), win32::Widen(mode).c_str());
}

bool sys::DeleteFile(const AnsiString& path, unsigned& error) {
    if (::DeleteFileW(win32::Widen(path).c_str())) {
        error = 0;
        return true;
    }
    error = ::GetLastError();
    return false;
}

bool sys::DirectoryExists(const AnsiString& path) {
    DWORD attributes = ::GetFileAttributesW(win32::Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint32_t sys::GetPrivateProfileString(const AnsiString& section, const AnsiString& key,
                                           const AnsiString& defaultValue, char* buffer, std::uint32_t size,
                                           const AnsiString& path) {
    if (size == 0) return 0;
    // Every character takes at least one byte, so this many units always
    // gives enough bytes to fill the caller's buffer.
    std::vector<wchar_t> wide(size);
    DWORD units = ::GetPrivateProfileStringW(win32::Widen(section).c_str(), win32::Widen(key).c_str(),
                                             win32::Widen(defaultValue).c_str(), wide.data(), size,
                                             win32::Widen(path).c_str());
    AnsiString value = TruncateOnCharBoundary(win32::Narrow(wide.data(), static_cast<int>(units)), size - 1);
    std::memcpy(buffer, value.data(), value.size());
    buffer[value.size()] = '\0';
    return static_cast<std::uint32_t>(value.size());
}

bool sys::WritePrivateProfileString(const AnsiString& section, const AnsiString& key, const AnsiString& value,
                                    const AnsiString& path) {
    return ::WritePrivateProfileStringW(win32::Widen(section).c_str(), win32::Widen(key).c_str(),
                                        win32::Widen(value).c_str(), win32::Widen(path).c_str()) != FALSE;
}
