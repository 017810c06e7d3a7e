// Message boxes.
#pragma once
#include "services/Seam.h"

namespace sys {

// Shows a modal box owned by the window (0: none) with the MB_ flags and
// waits for the answer: IDOK, IDYES, IDNO, ...; 0 when the box could not
// be shown or was closed without an answer. With MB_TOPMOST but not
// MB_SETFOREGROUND the box comes up over every window without taking the
// keyboard focus from the program in use, and takes no key that arrives in
// its first second or whose press began before it showed (FreshKeys.h):
// it may come up while the person is typing elsewhere.
int MessageBox(THandle owner, const AnsiString& text, const AnsiString& caption, unsigned flags);

// Closes the box of the innermost MessageBox call still running, as if
// dismissed; that call then returns. Nothing when no box is open.
void CloseMessageBox();

}  // namespace sys
