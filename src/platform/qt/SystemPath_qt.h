// Paths between the program (code page 932) and the system (bytes, UTF-8 by
// convention). A path the system gave with characters code page 932 lacks
// reaches the program with "?" in their place; handed back, it is the
// system's original again, so a settings folder under such a name still
// works instead of naming some other folder.
#pragma once
#include "System.h"
#include <string>

namespace qtbackend {

AnsiString ProgramPath(const std::string& systemPath);
std::string SystemPath(const AnsiString& programPath);

}  // namespace qtbackend
