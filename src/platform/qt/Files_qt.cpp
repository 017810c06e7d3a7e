// Files, by the system's paths. A whole-file write makes the folders the
// file needs (the settings folder does not exist before the first write)
// and replaces the file in one step (desktop/WholeFile_qt.h), so a machine
// that powers off as the settings are written finds the old file or the new.
#include "Errors_qt.h"
#include "SystemPath_qt.h"
#include "desktop/WholeFile_qt.h"
#include "services/Files.h"
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

std::FILE* sys::OpenFile(const AnsiString& path, const char* mode) {
    std::string system = qtbackend::SystemPath(path);
    // A folder is no file, as on Windows; here it would open for reading.
    if (IsDirectory(system)) return nullptr;
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m += *p;  // text and binary are one here
    return std::fopen(system.c_str(), m.c_str());
}

sys::Result sys::DeleteFile(const AnsiString& path) {
    std::string system = qtbackend::SystemPath(path);
    if (::unlink(system.c_str()) == 0) return Success();
    int reason = errno;
    // Not there, file or folder; a folder is no file to delete, as on Windows.
    if (reason == ENOENT || reason == ENOTDIR) return qtbackend::ErrnoFailure(reason, true);
    return qtbackend::ErrnoFailure(reason == EISDIR ? EACCES : reason);
}

bool sys::DirectoryExists(const AnsiString& path) {
    std::string system = qtbackend::SystemPath(path);
    return !system.empty() && IsDirectory(system);
}

namespace {
// False with errno when the file cannot be read; stops after atMost bytes.
// Read straight into the text, sized for what the file held when opened
// and a little more (to see its end, and for the lines a write adds to it);
// a file still growing grows it.
bool ReadAll(int fd, std::string& text, std::size_t atMost, std::size_t expected) {
    text.assign(std::min(atMost, std::max<std::size_t>(expected + 4096, 65536)), '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (have >= atMost) break;
            text.resize(std::min(atMost, have * 2));
        }
        ssize_t n = ::read(fd, &text[have], text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    text.resize(have);
    return true;
}

// New files an earlier version of the program named after its process
// ("<file>.<digits>.tmp") and left behind when it was cut short.
void RemoveEarlierLeftovers(const std::string& folder, const std::string& path) {
    const std::string name = path.substr(folder.size()) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string found = entry->d_name;
        if (found.size() <= name.size() + 4 || found.compare(0, name.size(), name) != 0 ||
            found.compare(found.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string middle = found.substr(name.size(), found.size() - name.size() - 4);
        if (middle.find_first_not_of("0123456789") == std::string::npos) ::unlink((folder + found).c_str());
    }
    ::closedir(dir);
}
}  // namespace

sys::Result sys::ReadWholeFile(const AnsiString& path, std::string& bytes, std::size_t atMost) {
    const std::string system = qtbackend::SystemPath(path);
    struct stat info {};
    // Nothing there, no such folder, or a folder in the file's place: no file.
    if (system.empty() || ::stat(system.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return qtbackend::ErrnoFailure(ENOENT, true);
    // Not held up by a pipe or a device in the file's place: those are no file to read.
    int fd = S_ISREG(info.st_mode) ? ::open(system.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    int error = S_ISREG(info.st_mode) ? errno : EINVAL;
    if (fd >= 0) {
        bool read = ReadAll(fd, bytes, atMost, static_cast<std::size_t>(info.st_size));
        error = errno;
        ::close(fd);
        if (read) return Success();
    }
    return qtbackend::ErrnoFailure(error, error == ENOENT || error == ENOTDIR);
}

// Nothing here keeps a file from being replaced while others read it.
sys::Result sys::ReplaceWholeFile(const AnsiString& path, const std::string& bytes, std::uint32_t) {
    std::string replaced;
    if (!qtbackend::ReplaceWhole(qtbackend::SystemPath(path), bytes, qtbackend::NewFileRule{}, &replaced))
        return qtbackend::ErrnoFailure(errno);
    RemoveEarlierLeftovers(replaced.substr(0, replaced.rfind('/') + 1), replaced);
    return Success();
}
