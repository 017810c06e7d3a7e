// Where things live on a Linux desktop: settings and the autostart folder
// under the user's configuration folder (XDG), the help page beside the
// executable or in the share folder of the prefix it was installed in.
#include "AutostartEntry_qt.h"
#include "ConfigHome_qt.h"
#include "InstalledFiles_qt.h"
#include "SystemPath_qt.h"
#include "services/Files.h"
#include "services/Places.h"
#include "services/Process.h"

AnsiString sys::ProgramFolder() {
    // The help page is installed wherever the program is; where it lies tells the layout.
    std::string exe = qtbackend::SystemPath(ModuleFileName());
    return qtbackend::ProgramPath(qtbackend::InstalledFilesFolder(exe, "velmora", "Velmora.html"));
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
