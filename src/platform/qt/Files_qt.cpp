// Files, by the system's paths.
#include "Errors_qt.h"
#include "Services.h"
#include "SystemPath_qt.h"
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ParentOf(const std::string& path) {
    auto at = path.find_last_of('/');
    if (at == std::string::npos) return ".";
    return at == 0 ? "/" : path.substr(0, at);
}
}  // namespace

std::FILE* sys::OpenFile(const AnsiString& path, const char* mode) {
    std::string system = qtbackend::SystemPath(path);
    // A folder is no file, as on Windows; here it would open for reading.
    if (IsDirectory(system)) {
        qtbackend::NoteError(EISDIR);
        return nullptr;
    }
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m += *p;  // text and binary are one here
    std::FILE* file = std::fopen(system.c_str(), m.c_str());
    if (!file) qtbackend::NoteError(errno);
    return file;
}

bool sys::DeleteFile(const AnsiString& path, unsigned& error) {
    std::string system = qtbackend::SystemPath(path);
    if (::unlink(system.c_str()) == 0) {
        error = 0;
        return true;
    }
    int reason = errno;
    // A missing folder is told apart from a missing file, as the program expects.
    if (reason == ENOTDIR || (reason == ENOENT && !IsDirectory(ParentOf(system))))
        error = win::ERROR_PATH_NOT_FOUND;
    else if (reason == EISDIR)
        error = win::ERROR_ACCESS_DENIED;
    else
        error = qtbackend::ErrorFromErrno(reason);
    qtbackend::NoteError(reason);
    return false;
}

bool sys::DirectoryExists(const AnsiString& path) {
    std::string system = qtbackend::SystemPath(path);
    return !system.empty() && IsDirectory(system);
}
