// The shell: opening an address or a file, and help. The notification
// area is services/Tray.h, the shortcut services/ShellLink.h.
#pragma once
#include "services/Seam.h"

namespace sys {

// Opens an address (http:, mailto:) or a file with what the user's system
// opens it with, shown with the show command. The answer fails with the
// reason when the system found nothing to open it with, or that failed.
void ShellExecute(const AnsiString& address, int showCommand, Answer answered);

// Windows Help on the file, at the command; fails where the system has no
// Windows Help or the file is not there (the caller then offers a page).
Result WinHelp(THandle owner, const AnsiString& helpFile, unsigned command, std::uint32_t data);

}  // namespace sys
