// The simulated clock: the tests move it, nothing else does.
#include "Sim.h"
#include "services/Clock.h"

using sim::world;

namespace sys {

std::uint32_t GetTickCount() { return sim::TickCount(); }

void GetLocalTime(TSystemTime& time) { time = sim::LocalTime(); }

}  // namespace sys
