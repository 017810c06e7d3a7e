// The shell: opening an address or a file, help, the notification-area
// icon and the shell link.
#pragma once
#include "ShellApi.h"
#include "services/Seam.h"
#include <memory>

namespace sys {

// Opens an address (http:, mailto:) or a file with what the user's system
// opens it with, shown with the show command. The answer fails with the
// reason when the system found nothing to open it with, or that failed.
void ShellExecute(const AnsiString& address, int showCommand, Answer answered);

// Windows Help on the file, at the command; fails where the system has no
// Windows Help or the file is not there (the caller then offers a page).
Result WinHelp(THandle owner, const AnsiString& helpFile, unsigned command, std::uint32_t data);

// The notification area, with the icon record as the program keeps it.
// NIM_ADD shows the icon (refused when that window and id already have
// one), NIM_MODIFY changes it, NIM_DELETE removes it (refused when none is
// shown). Clicks on the icon reach the record's window as its callback
// message, with the mouse message in LParam.
Result Shell_NotifyIcon(unsigned message, const TNotifyIconData& data);

// The message the shell broadcasts to every top-level window when it has
// restarted and forgotten the icons; 0 where the shell has none.
unsigned TaskbarCreatedMessage();

// A shortcut file being written: the steps of the system's shell-link
// object, each of which can fail on its own. Destroying it lets go of the
// system's object.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    // The file the shortcut starts.
    virtual Result SetPath(const AnsiString& target) = 0;
    // The arguments it is started with.
    virtual Result SetArguments(const AnsiString& arguments) = 0;
    // Writes the shortcut file, replacing one that is there. A path the
    // system cannot take (too long, or not valid code page 932) fails with
    // the reason and writes nothing.
    virtual Result Save(const AnsiString& linkPath) = 0;
};

// Makes a shell link; on failure `link` stays empty.
Result CreateShellLink(std::unique_ptr<ShellLink>& link);

}  // namespace sys
