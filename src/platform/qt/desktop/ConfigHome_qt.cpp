#include "ConfigHome_qt.h"
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// An absolute path without empty, "." or ".." parts, worked on the bytes
// alone: a folder named in bytes no character set reads stays that folder.
std::string CleanAbsolute(const std::string& path) {
    std::vector<std::string> parts;
    std::string::size_type at = 0;
    while (at <= path.size()) {
        std::string::size_type end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string clean;
    for (const std::string& part : parts) clean += "/" + part;
    return clean.empty() ? "/" : clean;
}

}  // namespace

namespace qtbackend {

std::string ConfigHome() {
    std::string folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* user = ::getpwuid(::geteuid());
            home = user && user->pw_dir ? user->pw_dir : "";
        }
        folder = std::string(home) + "/.config";
    }
    return CleanAbsolute(folder);
}

}  // namespace qtbackend
