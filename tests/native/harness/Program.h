// Velmora as a process of the simulated system, for the native tests and
// the benchmarks. The sim knows no program; this is where the two meet.
#pragma once
#include "Sim.h"

namespace harness {

// Starts Velmora with the arguments, as from its shortcut or a command
// prompt, and runs `user` inside its message loop. Returns its exit code.
int RunProgram(const AnsiString& arguments, std::function<void()> user);

// Velmora.ini beside the simulated executable.
AnsiString SettingsPath();

}  // namespace harness
