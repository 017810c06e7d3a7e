// Files, by their wide entry points.
#include "Errors_win.h"
#include "SysUtils.h"
#include "Text_win.h"
#include "services/Files.h"
#include "Windows_win.h"
#include <algorithm>

std::FILE* sys::OpenFile(const AnsiString& path, const char* mode) {
    return ::_wfopen(win32::Widen(path).c_str(), win32::Widen(mode).c_str());
}

sys::Result sys::DeleteFile(const AnsiString& path) {
    if (::DeleteFileW(win32::Widen(path).c_str())) return Success();
    return win32::LastErrorFailure();
}

bool sys::DirectoryExists(const AnsiString& path) {
    DWORD attributes = ::GetFileAttributesW(win32::Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

sys::Result sys::ReadWholeFile(const AnsiString& path, std::string& bytes) {
    const win32::WideString wide = win32::Widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return win32::SystemFailure(ERROR_FILE_NOT_FOUND);
    // Shared every way: reading must not disturb anyone else who has it open.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_INVALID_NAME) return win32::SystemFailure(ERROR_FILE_NOT_FOUND);
        return win32::SystemFailure(error);
    }
    bytes.clear();
    char chunk[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            sys::Result refused = win32::LastErrorFailure();
            ::CloseHandle(file);
            return refused;
        }
        if (got == 0) break;
        bytes.append(chunk, got);
    }
    ::CloseHandle(file);
    return Success();
}

namespace {
bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20)), written = 0;
        if (!::WriteFile(file, bytes.data() + done, part, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}
}  // namespace

sys::Result sys::ReplaceWholeFile(const AnsiString& path, const std::string& bytes) {
    const win32::WideString target = win32::Widen(path);
    // Beside the old file, so the move is a rename within one folder and
    // the file is the old or the new one at every moment.
    win32::WideString temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
    for (unsigned attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        wchar_t suffix[32];
        wsprintfW(suffix, L".%lx-%u.tmp", ::GetCurrentProcessId(), attempt);
        temp = target + suffix;
        file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = ::GetLastError();
        if (file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return win32::SystemFailure(error);
    // On the disk before it takes the old file's place.
    bool written = WriteAll(file, bytes) && ::FlushFileBuffers(file);
    error = ::GetLastError();
    ::CloseHandle(file);
    if (written && ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Success();
    if (written) error = ::GetLastError();
    ::DeleteFileW(temp.c_str());
    return win32::SystemFailure(error);
}
