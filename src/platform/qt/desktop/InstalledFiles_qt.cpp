/*
 * Picks the folder of the installed files by testing for a marker file, first beside the resolved
 * executable, then under the prefix's share folder.
 */
#include "InstalledFiles_qt.h"
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace qtbackend {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    // A path that can't be resolved is used as given.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The folder a path lies in, without its delimiter ("" for "/velmora").
std::string Parent(const std::string& path) {
    auto at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

}  // namespace

std::string InstalledFilesFolder(const std::string& executable, const std::string& program,
                                 const std::string& marker) {
    const std::string real = RealPath(executable);
    if (real.find('/') == std::string::npos) return std::string();
    const std::string beside = Parent(real) + "/";
    if (IsFile(beside + marker)) return beside;
    // With program "velmora", /usr/bin/velmora gives /usr/bin, then /usr, and so
    // /usr/share/velmora/.
    const std::string shared = Parent(Parent(real)) + "/share/" + program + "/";
    if (IsFile(shared + marker)) return shared;
    // Neither place holds the marker, so this folder is returned untested.
    return beside;
}

}  // namespace qtbackend
