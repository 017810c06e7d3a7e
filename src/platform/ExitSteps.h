// The end of the program: one list of steps, run exactly once, whichever
// way the program ends (return from the entry function, Halt from inside a
// handler, the end of the Windows session).
#pragma once

void RegisterExitStep(void (*step)());
void RunExitSteps();
// Runs the exit steps, then ends the process with the code. Never returns.
[[noreturn]] void Halt(int code);
