// Everything of the program's lives beside its executable. Portable code:
// the simulated system, laid out as Windows is, uses this file too.
#include "SysUtils.h"
#include "services/Places.h"
#include "services/Process.h"

AnsiString sys::ProgramFolder() { return ExtractFilePath(ModuleFileName()); }

AnsiString sys::ProgramFile(const AnsiString& program) { return ProgramFolder() + program + ".exe"; }

AnsiString sys::SettingsFolder(const AnsiString&) { return ProgramFolder(); }

AnsiString sys::StartupEntryFile(const AnsiString& startupFolder, const AnsiString& program) {
    return startupFolder + "\\" + program + ".lnk";
}
