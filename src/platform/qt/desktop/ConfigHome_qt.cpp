#include "ConfigHome_qt.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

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
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(folder)))).toStdString();
}

}  // namespace qtbackend
