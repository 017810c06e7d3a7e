// Places on disk that belong to the system the program runs on: where its
// own files were installed, where a user's settings go, where an entry that
// starts it with the session lives, and the system's own folders these
// derive from. Each backend defines them in its Places file; a system laid
// out as Windows is takes the program's places from
// layouts/WindowsPlaces.cpp. Folders end in the system's path delimiter
// unless said otherwise.
#pragma once
#include "System.h"

namespace sys {

// Where the files installed with the program (the help page) are found:
// the running executable's folder, or for a Linux installation in a prefix
// (<prefix>/bin/) that prefix's share folder of the program.
AnsiString ProgramFolder();

// The named program's executable, as an entry that starts it with the
// session names it: the file of that name in the program's folder on
// Windows; on Linux, where executables go by other names, the running one.
AnsiString ProgramFile(const AnsiString& program);

// Where the named program keeps a user's settings: beside the executable on
// Windows; in the user's configuration folder elsewhere. It need not exist
// yet: the first write of the settings makes it.
AnsiString SettingsFolder(const AnsiString& program);

// The file of the named program's entry in a Startup folder the system gave
// (sys::StartupFolder, which has no delimiter at its end).
AnsiString StartupEntryFile(const AnsiString& startupFolder, const AnsiString& program);

// The system's own folders the program derives paths from.

// As the system's GetWindowsDirectory: copies the Windows folder (without
// a trailing backslash) and returns its length; when size is too small,
// copies nothing and returns the size needed; 0 when there is none.
std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size);

// The current user's Startup folder, whose shortcuts the shell starts at
// log-on; empty where the system has none.
AnsiString StartupFolder();

}  // namespace sys
