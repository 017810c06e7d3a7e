// The simulated system's name for its user, as the test set it.
#include "Sim.h"
#include "services/SystemName.h"

using sim::world;

namespace sys {

AnsiString SystemNameForUser() { return world().systemName; }

}  // namespace sys
