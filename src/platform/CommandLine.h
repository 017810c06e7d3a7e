// Command-line arguments as the class library splits them: at blanks and
// control characters, a double-quoted stretch may hold blanks, the quotes
// are dropped. Argument 0 is the program's own path.
#pragma once
#include "System.h"
#include <vector>

std::vector<AnsiString> SplitCommandLine(const AnsiString& commandLine);

// Over the running process's command line (the backend supplies it), split
// once and kept.
int ParamCount();
AnsiString ParamStr(int index);
// For a host that runs the program more than once in one process: the next
// use splits the command line afresh.
void ForgetCommandLine();
