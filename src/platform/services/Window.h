// A window, by its handle: what the program asks of one beyond its
// controls, and where the pointer is.
#pragma once
#include "services/Seam.h"

namespace sys {

// Shows or hides the window with the SW_ command. The application's
// window carries the taskbar button: hiding it hides the button.
void ShowWindow(THandle window, int command);

// Brings the window's program to the front where the system allows it.
void SetForegroundWindow(THandle window);

// The pointer's position on the screen; false where it is not known.
bool GetCursorPos(int& x, int& y);

}  // namespace sys
