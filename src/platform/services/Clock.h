// Time: how long the system has been up, and the local time of day.
#pragma once
#include "services/Seam.h"

namespace sys {

// Milliseconds since the system started, as a 32-bit counter: it wraps to 0
// after about 49.7 days.
std::uint32_t GetTickCount();

// The local date and time now.
void GetLocalTime(TSystemTime& time);

}  // namespace sys
