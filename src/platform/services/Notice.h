// A notice from the program's notification-area icon: a few words for
// whoever is at the machine, shown beside the icon or where the desktop
// shows its notices.
#pragma once
#include "ShellApi.h"
#include "services/Seam.h"

namespace sys {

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
