// The program's places on a system laid out as Windows is: everything of
// the program's lives beside its executable. Portable code, named by every
// backend of that layout (Windows itself and the simulated system).
#include "SysUtils.h"
#include "services/Places.h"
#include "services/Process.h"

AnsiString sys::ProgramFolder() { return ExtractFilePath(ModuleFileName()); }

AnsiString sys::ProgramFile(const AnsiString& program) { return ProgramFolder() + program + ".exe"; }

AnsiString sys::SettingsFolder(const AnsiString&) { return ProgramFolder(); }

AnsiString sys::StartupEntryFile(const AnsiString& startupFolder, const AnsiString& program) {
    return startupFolder + "\\" + program + ".lnk";
}
