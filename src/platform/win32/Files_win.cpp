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

sys::Result sys::ReadWholeFile(const AnsiString& path, std::string& bytes, std::size_t atMost) {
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
    while (bytes.size() < atMost) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, atMost - bytes.size()));
        if (!::ReadFile(file, chunk, want, &got, nullptr)) {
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

// Another program has the file (or the new one beside it) open in a way
// that keeps it from being moved or made: it may let go in a moment.
bool Busy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Runs the step until it succeeds, fails for another reason or patienceMs
// have passed since `since`; the error of its last try, ERROR_SUCCESS when done.
template <class Step>
DWORD Patiently(DWORD since, std::uint32_t patienceMs, Step step) {
    for (;;) {
        if (step()) return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        const DWORD waited = ::GetTickCount() - since;
        if (!Busy(error) || waited >= patienceMs) return error;
        ::Sleep(std::min<DWORD>(50, patienceMs - waited));
    }
}
}  // namespace

sys::Result sys::ReplaceWholeFile(const AnsiString& path, const std::string& bytes, std::uint32_t patienceMs) {
    const DWORD since = ::GetTickCount();
    const win32::WideString target = win32::Widen(path);
    const DWORD old = ::GetFileAttributesW(target.c_str());
    // What the system would refuse to open for writing is not replaced either.
    if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return win32::SystemFailure(ERROR_ACCESS_DENIED);
    const DWORD kept =
        old == INVALID_FILE_ATTRIBUTES
            ? 0
            : old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);

    // Beside the old file, so the move is a rename within one folder and
    // the file is the old or the new one at every moment; always the same
    // name, so a write cut short leaves one file that the next one takes over.
    const win32::WideString temp = target + L".tmp";
    // A leftover may carry attributes that would keep it from being made anew.
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = Patiently(since, patienceMs, [&] {
        file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    if (file == INVALID_HANDLE_VALUE) return win32::SystemFailure(error);
    // On the disk before it takes the old file's place.
    bool written = WriteAll(file, bytes) && ::FlushFileBuffers(file);
    error = ::GetLastError();
    ::CloseHandle(file);
    if (written && kept && !::SetFileAttributesW(temp.c_str(), kept)) {
        written = false;
        error = ::GetLastError();
    }
    if (written) {
        error = Patiently(since, patienceMs, [&] {
            return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
        if (error == ERROR_SUCCESS) return Success();
    }
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
    return win32::SystemFailure(error);
}
