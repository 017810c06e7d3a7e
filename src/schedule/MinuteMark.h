// The minute count at which the countdown last counted a minute. It lives
// for the run; each arming asks the next tick to take it afresh, so that a
// countdown never counts a minute that passed before it was armed.
#pragma once
#include <cstdint>

namespace minute_mark {
void TakeFreshMark();
}
