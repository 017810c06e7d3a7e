// Where things live on a Linux desktop: settings and the autostart folder
// under the user's configuration folder (XDG), the help page beside the
// executable.
#include "AutostartEntry_qt.h"
#include "ConfigHome_qt.h"
#include "Places.h"
#include "Services.h"
#include "SystemPath_qt.h"
#include <QFile>

AnsiString sys::ProgramFolder() {
    AnsiString exe = ModuleFileName();
    auto at = exe.rfind('/');
    return at == AnsiString::npos ? AnsiString() : exe.substr(0, at + 1);
}

AnsiString sys::SettingsFolder(const AnsiString& program) {
    return qtbackend::ProgramPath(qtbackend::ConfigHome()) + "/" + program + "/";
}

AnsiString sys::StartupFolder() {
    return qtbackend::ProgramPath(QFile::encodeName(qtbackend::AutostartDirectory()).toStdString());
}

AnsiString sys::StartupEntryFile(const AnsiString& startupFolder, const AnsiString& program) {
    // A desktop entry named after the program, as the autostart entry writes it.
    return startupFolder + "/" + program + ".desktop";
}
