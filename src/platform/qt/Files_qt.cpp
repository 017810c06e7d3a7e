// Files, by the system's paths.
#include "Errors_qt.h"
#include "SystemPath_qt.h"
#include "services/Files.h"
#include <cerrno>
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
