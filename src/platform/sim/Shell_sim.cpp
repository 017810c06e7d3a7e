// The simulated shell: opened addresses and Windows Help recorded, each
// answered as scripted.
#include "Sim.h"
#include "SimInternal.h"
#include "services/Shell.h"

using sim::world;
using sim::detail::Give;

namespace sys {

void ShellExecute(const AnsiString& address, int showCommand, Answer answered) {
    world().shellCalls.push_back({address, showCommand});
    Give(world().holdShellAnswers, std::move(answered),
         world().shellSucceeds ? Success() : Failure(world().shellFailure));
}

Result WinHelp(THandle, const AnsiString& helpFile, unsigned command, std::uint32_t data) {
    world().helpCalls.push_back({helpFile, command, data});
    if (world().helpAvailable) return Success();
    return Failure("Windows ヘルプはありません");
}

}  // namespace sys
