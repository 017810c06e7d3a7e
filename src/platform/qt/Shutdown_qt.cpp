// The shutdown request is not made from here yet: it is refused, with the
// reason, so the program tells the user instead of pretending.
#include "Services.h"

bool sys::ExitWindowsEx(unsigned, unsigned, AnsiString& failure) {
    failure = "この版はまだシステムの終了を要求できません。";
    return false;
}
