// Whole files. A write makes the folders the file needs (the settings
// folder does not exist before the first write) and replaces the file in
// one step, so a machine that powers off as the settings are written finds
// the old file or the new.
#include "Errors_qt.h"
#include "SystemPath_qt.h"
#include "services/Files.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes the new file's bytes, owner and mode.
bool Fill(int fd, mode_t mode, const struct stat* old, const std::string& text) {
    if (old) {
        // The old file's owner where the system lets us, else at least its
        // group; then its mode, which the umask cut at the open.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
            // Neither: the new file is the user's own, as any file they make.
        }
        ::fchmod(fd, mode);
    }
    return WriteAll(fd, text) && ::fsync(fd) == 0;
}

// The new file, complete, under the one name kept for it beside the file.
// Made unnamed first where the system can, and named only once whole: a
// write cut short leaves nothing, and another write at the same moment
// never moves a file of ours that is not yet whole. Elsewhere made under
// that name at once. A leftover under the name is removed first.
bool MakeNew(const std::string& folder, const std::string& temporary, mode_t mode, const struct stat* old,
             const std::string& text) {
    ::unlink(temporary.c_str());
    int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        bool named = Fill(fd, mode, old, text) &&
                     ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
        const int error = errno;
        named = ::close(fd) == 0 && named;
        if (named) return true;
        // A full disk fails the same way named; anything else (no /proc) may not.
        if (error == ENOSPC || error == EDQUOT || error == EIO) {
            errno = error;
            return false;
        }
        ::unlink(temporary.c_str());
    }
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = Fill(fd, mode, old, text);
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = error;
    }
    return ok;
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

// The path a chain of symbolic links ends at, each relative one read from
// its link's folder; false with ELOOP for a chain that does not end.
bool FollowLinks(std::string& path) {
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        if (hops == 40) {
            errno = ELOOP;
            return false;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n < 0) return false;
        if (n == static_cast<ssize_t>(sizeof target)) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string named(target, static_cast<std::size_t>(n));
        path = named[0] == '/' ? named : path.substr(0, path.rfind('/') + 1) + named;
    }
}

bool ReplaceFile(std::string path, const std::string& text) {
    // Through a link to the file it names, which stays a link, even when
    // that file is not there yet.
    const std::string named = path;
    if (!FollowLinks(path) || (path != named && !MakeFoldersFor(path))) return false;
    struct stat info {};
    mode_t mode = 0666;  // less the user's umask
    const bool existed = ::stat(path.c_str(), &info) == 0;
    if (existed) {
        if (!S_ISREG(info.st_mode)) {
            errno = EISDIR;
            return false;
        }
        // What we may not write is not replaced, though the folder would let
        // us; nor a file with no write bit for anyone, which root could.
        if (::access(path.c_str(), W_OK) != 0) return false;
        if ((info.st_mode & 0222) == 0) {
            errno = EACCES;
            return false;
        }
        mode = info.st_mode & 07777;
    }
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string temporary = path + ".tmp";
    if (!MakeNew(folder, temporary, mode, existed ? &info : nullptr, text)) return false;
    if (::rename(temporary.c_str(), path.c_str()) == 0) {
        RemoveEarlierLeftovers(folder, path);
        return true;
    }
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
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
    std::string system = qtbackend::SystemPath(path);
    if (system.empty() || system.back() == '/') return qtbackend::ErrnoFailure(EISDIR);
    if (!MakeFoldersFor(system) || !ReplaceFile(system, bytes)) return qtbackend::ErrnoFailure(errno);
    return Success();
}
