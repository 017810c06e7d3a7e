// The stock glyphs of the bitmap buttons, from the program's resources.
#pragma once
#include "Windows_win.h"

namespace win32 {

// An image list with one image per button state (normal, hot, pressed,
// disabled, defaulted, focused): the greyed image for disabled, the normal
// one elsewhere. Null when the resource is missing. Kept for the process.
HIMAGELIST GlyphStates(int resourceId);

}  // namespace win32
