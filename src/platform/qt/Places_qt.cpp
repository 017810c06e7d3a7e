// Where things live on a Linux desktop: settings and the autostart folder
// under the user's configuration folder (XDG), the help page beside the
// executable or in the share folder of the prefix it was installed in.
#include "Application_qt.h"
#include "desktop/AutostartEntry_qt.h"
#include "desktop/ConfigHome_qt.h"
#include "desktop/InstalledFiles_qt.h"
#include "SystemPath_qt.h"
#include "services/Places.h"
#include "services/Process.h"

AnsiString sys::ProgramFolder() {
    // The help page is installed wherever the program is; where it lies tells the layout.
    std::string exe = qtbackend::SystemPath(ModuleFileName());
    const qtbackend::ProgramIdentity& program = qtbackend::Program();
    return qtbackend::ProgramPath(qtbackend::InstalledFilesFolder(exe, program.folder, program.helpPage));
}

AnsiString sys::ProgramFile(const AnsiString&) { return ModuleFileName(); }

AnsiString sys::SettingsFolder(const AnsiString& program) {
    return qtbackend::ProgramPath(qtbackend::ConfigHome()) + "/" + program + "/";
}

AnsiString sys::StartupFolder() {
    return qtbackend::ProgramPath(qtbackend::AutostartDirectory().toStdString());
}

AnsiString sys::StartupEntryFile(const AnsiString& startupFolder, const AnsiString& program) {
    // A desktop entry named after the program, as the autostart entry writes it.
    return startupFolder + "/" + program + ".desktop";
}

// There is no Windows folder here.
std::uint32_t sys::GetWindowsDirectory(char*, std::uint32_t) { return 0; }
