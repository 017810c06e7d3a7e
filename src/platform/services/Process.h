// This process: how it was started, where its executable is, its end.
#pragma once
#include "services/Seam.h"

namespace sys {

// The whole command line as the system keeps it: the program's path first
// (quoted where it has blanks), then the arguments, blank-separated.
AnsiString CommandLine();

// The full path of the running executable, in a form the system accepts
// back (on Windows, the short name where the long one has characters code
// page 932 lacks).
AnsiString ModuleFileName();

// Ends the process at once with the exit code. The class library's Halt
// runs the exit steps first; this only ends.
[[noreturn]] void EndProcess(int code);

}  // namespace sys
