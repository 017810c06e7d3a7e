// Where the files installed with the program (the help page) are found on
// Linux. Beside the executable in a build or in a folder copied as a whole;
// in share/<program>/ of the prefix when installed the usual way, with the
// executable in <prefix>/bin/. The executable's real path decides, so a
// link to it from elsewhere changes nothing.
#pragma once
#include <string>

namespace qtbackend {

// executable: the running executable as the system names it; program: the
// name of its folder under share/; marker: a file always installed with it.
// The folder beside the executable when it holds the marker, else the
// prefix's share/<program>/ when that does, else the one beside the
// executable again (where a message about a missing file then points).
// The system's bytes, with a delimiter at the end; empty when the
// executable is not known.
std::string InstalledFilesFolder(const std::string& executable, const std::string& program,
                                 const std::string& marker);

}  // namespace qtbackend
