// The simulated process: its command line and executable as the test set
// them; its end is an exception the run catches.
#include "Sim.h"
#include "services/Process.h"

using sim::world;

namespace sys {

AnsiString CommandLine() {
    ++world().commandLineReads;
    AnsiString line = "\"" + world().exePath + "\"";
    if (!world().commandLine.empty()) line += " " + world().commandLine;
    return line;
}

AnsiString ModuleFileName() { return world().exePath; }

void EndProcess(int code) { throw sim::ProcessEnded{code}; }

void AwaitEndOfProcess() {
    world().endedBySystem = true;
    throw sim::ProcessEnded{0};
}

}  // namespace sys
