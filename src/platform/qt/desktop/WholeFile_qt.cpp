// The new file made complete under its one name beside the file, synced,
// then moved over the old one; the folder's record synced too.
#include "WholeFile_qt.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash != std::string::npos && slash > 0 ? path.substr(0, slash) : std::string("/");
}

// The folder and those above it that are missing, each for the user alone.
bool MakeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    if (!MakeFolders(DirectoryOf(folder))) return false;
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // Whatever the umask took away.
        ::chmod(folder.c_str(), 0700);
        return true;
    }
    return errno == EEXIST;  // made meanwhile by someone else
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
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

// Writes the new file's bytes, owner and mode.
bool Fill(int fd, mode_t mode, bool fixedMode, const struct stat* old, const std::string& text) {
    if (old) {
        // The old file's owner where the system lets us, else at least its
        // group; then its mode, which the umask cut at the open.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
            // Neither: the new file is the user's own, as any file they make.
        }
    }
    if ((old || fixedMode) && ::fchmod(fd, mode) != 0) return false;
    return WriteAll(fd, text) && ::fsync(fd) == 0;
}

// The new file, complete, under the one name kept for it beside the file.
// Made unnamed first where the system can, and named only once whole: a
// write cut short leaves nothing, and another write at the same moment
// never moves a file of ours that is not yet whole. Elsewhere made under
// that name at once. A leftover under the name is removed first.
bool MakeNew(const std::string& folder, const std::string& temporary, mode_t mode, bool fixedMode,
             const struct stat* old, const std::string& text) {
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
    // Private until its mode is set.
    const mode_t opening = fixedMode ? 0600 : mode;
    int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, opening);
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        bool named = Fill(fd, mode, fixedMode, old, text) &&
                     ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
        const int error = errno;
        named = ::close(fd) == 0 && named;
        if (named) return true;
        // A full disk or a size limit fails the same way named; anything
        // else (no /proc) may not.
        if (error == ENOSPC || error == EDQUOT || error == EIO || error == EFBIG) {
            errno = error;
            return false;
        }
        ::unlink(temporary.c_str());
    }
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, opening);
    if (fd < 0) return false;
    bool ok = Fill(fd, mode, fixedMode, old, text);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = error;
    }
    return ok;
}

}  // namespace

namespace qtbackend {

bool ReplaceWhole(const std::string& file, const std::string& bytes, const NewFileRule& rule,
                  std::string* replaced) {
    std::string path = file;
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return false;
    }
    if (!MakeFolders(DirectoryOf(path))) return false;
    const bool fixedMode = rule.mode != 0;
    mode_t mode = fixedMode ? rule.mode : 0666;  // less the user's umask
    struct stat info {};
    bool existed = false;
    if (!fixedMode) {
        // Through a link to the file it names, which stays a link, even
        // when that file is not there yet.
        const std::string named = path;
        if (!FollowLinks(path) || (path != named && !MakeFolders(DirectoryOf(path)))) return false;
        existed = ::stat(path.c_str(), &info) == 0;
        if (existed) {
            if (!S_ISREG(info.st_mode)) {
                errno = EISDIR;
                return false;
            }
            // What we may not write is not replaced, though the folder would
            // let us; nor a file with no write bit for anyone, which root could.
            if (::access(path.c_str(), W_OK) != 0) return false;
            if ((info.st_mode & 0222) == 0) {
                errno = EACCES;
                return false;
            }
            mode = info.st_mode & 07777;
        }
    }
    const std::string folder = DirectoryOf(path);
    const std::string temporary = path + rule.suffix;
    if (!MakeNew(folder, temporary, mode, fixedMode, existed ? &info : nullptr, bytes)) return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    if (replaced) *replaced = path;
    // The folder's record of the new name, so it outlasts a power cut too.
    int record = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (record >= 0) {
        ::fsync(record);
        ::close(record);
    }
    return true;
}

}  // namespace qtbackend
