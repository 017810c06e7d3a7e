// Message boxes.
#pragma once
#include "services/Seam.h"

namespace sys {

// Shows a modal box owned by the window (0: none) with the MB_ flags and
// waits for the answer: IDOK, IDYES, IDNO, ...; 0 when the box could not
// be shown or was closed without an answer.
int MessageBox(THandle owner, const AnsiString& text, const AnsiString& caption, unsigned flags);

// Closes the box of the innermost MessageBox call still running, as if
// dismissed; that call then returns. Nothing when no box is open.
void CloseMessageBox();

}  // namespace sys
