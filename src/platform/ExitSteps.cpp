#include "ExitSteps.h"
#include "services/Process.h"
#include <vector>

namespace {
std::vector<void (*)()>& Steps() {
    static std::vector<void (*)()> steps;
    return steps;
}
}  // namespace

void RegisterExitStep(void (*step)()) { Steps().push_back(step); }

void RunExitSteps() {
    // Taken out before running, so a step that ends the program again
    // (a nested Halt) finds nothing left to run twice.
    std::vector<void (*)()> steps;
    steps.swap(Steps());
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}

void Halt(int code) {
    RunExitSteps();
    sys::EndProcess(code);
}
