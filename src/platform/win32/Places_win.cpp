// Everything of the program's lives beside its executable.
#include "Places.h"
#include "Services.h"
#include "SysUtils.h"

AnsiString sys::ProgramFolder() { return ExtractFilePath(ModuleFileName()); }

AnsiString sys::ProgramFile(const AnsiString& program) { return ProgramFolder() + program + ".exe"; }

AnsiString sys::SettingsFolder(const AnsiString&) { return ProgramFolder(); }

AnsiString sys::StartupEntryFile(const AnsiString& startupFolder, const AnsiString& program) {
    return startupFolder + "\\" + program + ".lnk";
}
