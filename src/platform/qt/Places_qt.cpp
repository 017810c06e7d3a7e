// Where things live on a Linux desktop: settings and the autostart folder
// under the user's configuration folder (XDG), the help page beside the
// executable.
#include "Places.h"
#include "Services.h"
#include "SystemPath_qt.h"
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {
// $XDG_CONFIG_HOME when it is an absolute path (a relative one is to be
// ignored), else ~/.config.
std::string ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::geteuid());
        home = user && user->pw_dir ? user->pw_dir : "";
    }
    return std::string(home) + "/.config";
}

AnsiString LowerAscii(AnsiString text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
}  // namespace

AnsiString sys::ProgramFolder() {
    AnsiString exe = ModuleFileName();
    auto at = exe.rfind('/');
    return at == AnsiString::npos ? AnsiString() : exe.substr(0, at + 1);
}

AnsiString sys::SettingsFolder(const AnsiString& program) {
    return qtbackend::ProgramPath(ConfigHome()) + "/" + program + "/";
}

AnsiString sys::StartupFolder() { return qtbackend::ProgramPath(ConfigHome() + "/autostart"); }

AnsiString sys::StartupEntryFile(const AnsiString& startupFolder, const AnsiString& program) {
    // Desktop entries go by lower-case names, as the executables they start.
    return startupFolder + "/" + LowerAscii(program) + ".desktop";
}
