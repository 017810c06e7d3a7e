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
    // Straight into the bytes, sized for what the file holds now and a
    // little more (to see its end, and for the lines a write adds to it); a
    // file still growing grows them.
    LARGE_INTEGER size{};
    const std::size_t expected = ::GetFileSizeEx(file, &size) ? static_cast<std::size_t>(size.QuadPart) : 0;
    bytes.assign(std::min(atMost, std::max<std::size_t>(expected + 4096, 64 * 1024)), '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have >= atMost) break;
            bytes.resize(std::min(atMost, have * 2));
        }
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30));
        if (!::ReadFile(file, &bytes[have], want, &got, nullptr)) {
            sys::Result refused = win32::LastErrorFailure();
            ::CloseHandle(file);
            bytes.clear();
            return refused;
        }
        if (got == 0) break;
        have += got;
    }
    bytes.resize(have);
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

// The file a path leads to: through a symbolic link (or, under Wine, a
// link of the host's) to the file it names; the path itself where it leads
// nowhere yet or the system cannot say.
win32::WideString FinalPath(const win32::WideString& path) {
    using GetFinalPath = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    static const auto get = reinterpret_cast<GetFinalPath>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
    if (!get) return path;
    // No access asked: opened so, it disturbs no one, whatever they share.
    HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = get(file, buffer, sizeof buffer / sizeof buffer[0], 0);
    ::CloseHandle(file);
    if (n == 0 || n >= sizeof buffer / sizeof buffer[0]) return path;
    win32::WideString final(buffer, n);
    if (final.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\" + final.substr(7);
    if (final.compare(0, 4, L"\\\\?\\") == 0) return final.substr(4);
    return final;
}

// New files an earlier version of the program named after its process
// ("<file>.<hex>-<digits>.tmp") and left behind when it was cut short.
void RemoveEarlierLeftovers(const win32::WideString& target) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const win32::WideString folder = target.substr(0, slash == win32::WideString::npos ? 0 : slash + 1);
    const win32::WideString name = target.substr(folder.size()) + L".";
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((target + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const win32::WideString entry = found.cFileName;
        if (entry.size() <= name.size() + 4 || _wcsnicmp(entry.c_str(), name.c_str(), name.size()) != 0) continue;
        const win32::WideString middle = entry.substr(name.size(), entry.size() - name.size() - 4);
        const std::size_t dash = middle.find(L'-');
        if (dash == 0 || dash == win32::WideString::npos || dash + 1 == middle.size() ||
            middle.find_first_not_of(L"0123456789abcdef") < dash ||
            middle.find_first_not_of(L"0123456789", dash + 1) != win32::WideString::npos)
            continue;
        const win32::WideString leftover = folder + entry;
        ::SetFileAttributesW(leftover.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(leftover.c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// Another program has the file open in a way that keeps it from being made
// (the new file: another write of ours under way) or moved over (the old
// file: a reader holding it, which the move is refused for as access).
bool Busy(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
bool BusyOrHeld(DWORD error) { return Busy(error) || error == ERROR_ACCESS_DENIED; }

// Runs the step until it succeeds, fails for a reason `waitFor` does not
// take, or patienceMs have passed since `since`; the error of its last try,
// ERROR_SUCCESS when done.
template <class Step>
DWORD Patiently(DWORD since, std::uint32_t patienceMs, bool (*waitFor)(DWORD), Step step) {
    for (;;) {
        if (step()) return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        const DWORD waited = ::GetTickCount() - since;
        if (!waitFor(error) || waited >= patienceMs) return error;
        ::Sleep(std::min<DWORD>(50, patienceMs - waited));
    }
}
}  // namespace

sys::Result sys::ReplaceWholeFile(const AnsiString& path, const std::string& bytes, std::uint32_t patienceMs) {
    const DWORD since = ::GetTickCount();
    const win32::WideString target = FinalPath(win32::Widen(path));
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
    DWORD error = Patiently(since, patienceMs, Busy, [&] {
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
        error = Patiently(since, patienceMs, BusyOrHeld, [&] {
            return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
        if (error == ERROR_SUCCESS) {
            RemoveEarlierLeftovers(target);
            return Success();
        }
    }
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
    return win32::SystemFailure(error);
}
