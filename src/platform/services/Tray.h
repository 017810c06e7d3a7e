// The notification area: the program's icon in it, the shell's word that it
// restarted, and a notice from the icon for whoever is at the machine, shown
// beside it or where the desktop shows its notices.
#pragma once
#include "ShellApi.h"
#include "services/Seam.h"

namespace sys {

// The notification area, with the icon record as the program keeps it.
// NIM_ADD shows the icon (refused when that window and id already have
// one), NIM_MODIFY changes it, NIM_DELETE removes it (refused when none is
// shown). Clicks on the icon reach the record's window as its callback
// message, with the mouse message in LParam.
Result Shell_NotifyIcon(unsigned message, const TNotifyIconData& data);

// The message the shell broadcasts to every top-level window when it has
// restarted and forgotten the icons; 0 where the shell has none.
unsigned TaskbarCreatedMessage();

// Shows a notice from the icon of the record (its window and id, as last
// added): a title, a line of text and, where the desktop puts buttons on
// its notices, one button with the action's label. It never takes the
// keyboard focus and goes away by itself. The call returns at once and
// nothing waits for an answer; a notice the system does not show is simply
// not there, and nothing tells. A click on the notice, or on its button,
// reaches the record's window as the record's callback message with
// NIN_BALLOONUSERCLICK in LParam; a notice closed or left alone sends
// nothing.
void ShowIconNotice(const TNotifyIconData& icon, const AnsiString& title, const AnsiString& text,
                    const AnsiString& action);

}  // namespace sys
