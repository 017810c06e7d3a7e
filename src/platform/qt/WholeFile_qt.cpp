// Whole files. A write makes the folders the file needs (the settings
// folder does not exist before the first write) and replaces the file in
// one step, so a machine that powers off as the settings are written finds
// the old file or the new.
#include "Errors_qt.h"
#include "SystemPath_qt.h"
#include "services/Files.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// False with errno when the file cannot be opened or read.
bool ReadAll(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Every missing folder above the file, private to the user as the
// configuration folders are meant to be.
bool MakeFoldersFor(const std::string& file) {
    for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
        std::string folder = file.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplaceFile(std::string path, const std::string& text) {
    // Through a link to the file it names, which stays a link.
    char real[PATH_MAX];
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::realpath(path.c_str(), real)) path = real;
    mode_t mode = 0666;  // less the user's umask
    bool existed = ::stat(path.c_str(), &info) == 0;
    if (existed) {
        if (!S_ISREG(info.st_mode)) {
            errno = EISDIR;
            return false;
        }
        mode = info.st_mode & 07777;
    }
    std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    if (existed) ::fchmod(fd, mode);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (ok) error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}
}  // namespace

sys::Result sys::ReadWholeFile(const AnsiString& path, std::string& bytes) {
    const std::string system = qtbackend::SystemPath(path);
    struct stat info {};
    // Nothing there, no such folder, or a folder in the file's place: no file.
    if (system.empty() || ::stat(system.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return qtbackend::ErrnoFailure(ENOENT, true);
    // Not held up by a pipe or a device in the file's place: those are no file to read.
    int fd = S_ISREG(info.st_mode) ? ::open(system.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    int error = S_ISREG(info.st_mode) ? errno : EINVAL;
    if (fd >= 0) {
        bool read = ReadAll(fd, bytes);
        error = errno;
        ::close(fd);
        if (read) return Success();
    }
    return qtbackend::ErrnoFailure(error, error == ENOENT || error == ENOTDIR);
}

sys::Result sys::ReplaceWholeFile(const AnsiString& path, const std::string& bytes) {
    std::string system = qtbackend::SystemPath(path);
    if (system.empty() || system.back() == '/') return qtbackend::ErrnoFailure(EISDIR);
    if (!MakeFoldersFor(system) || !ReplaceFile(system, bytes)) return qtbackend::ErrnoFailure(errno);
    return Success();
}
