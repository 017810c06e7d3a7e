// Where the Startup shortcut goes, derived from the Windows directory, the
// log-on name and whether that user's profile file exists.
#pragma once
#include "System.h"

constexpr const char* kStartupTail = "\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\Velmora.lnk";

// The profile file whose presence selects the per-user layout.
AnsiString ProfileProbePath(const AnsiString& windowsDir, const AnsiString& user);

// The shortcut's path in the per-user (profileExists) or the shared layout.
AnsiString StartupLinkPath(const AnsiString& windowsDir, const AnsiString& user, bool profileExists);
