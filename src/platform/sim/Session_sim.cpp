// The simulated session: the user's name as the test set it, and the
// shutdown requests recorded, each answered as scripted.
#include "Sim.h"
#include "SimInternal.h"
#include "services/Session.h"
#include <cstring>

using sim::world;
using sim::detail::Give;

namespace sys {

bool GetUserName(char* buffer, std::uint32_t& size) {
    if (!world().userNameAvailable) return false;
    const AnsiString& name = world().userName;
    if (name.size() + 1 > size) {
        size = static_cast<std::uint32_t>(name.size() + 1);
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    size = static_cast<std::uint32_t>(name.size() + 1);
    return true;
}

void ExitWindowsEx(unsigned flags, unsigned, Answer answered) {
    world().shutdownRequests.push_back(flags);
    Give(world().holdShutdownAnswers, std::move(answered),
         world().shutdownSucceeds ? Success() : Failure(world().shutdownFailure));
}

}  // namespace sys
