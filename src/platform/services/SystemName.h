// What the user calls the system the program runs on, as the program's
// texts name it (「…を終了します」): code page 932.
#pragma once
#include "System.h"

namespace sys {

AnsiString SystemNameForUser();

}  // namespace sys
