#include "startup/StartupPath.h"

AnsiString ProfileProbePath(const AnsiString& windowsDir, const AnsiString& user) {
    return windowsDir + "\\Profiles\\" + user + "\\user.dat";
}

AnsiString StartupLinkPath(const AnsiString& windowsDir, const AnsiString& user, bool profileExists) {
    if (profileExists) return windowsDir + "\\Profiles\\" + user + kStartupTail;
    return windowsDir + kStartupTail;
}
