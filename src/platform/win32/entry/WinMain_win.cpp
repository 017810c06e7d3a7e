// The real entry point of Velmora.exe.
#include "ExitSteps.h"
#include "Forms.h"
#include "Windows_win.h"
#include "app/Main.h"
#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX classes{sizeof classes,
                                 ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    // Makes the step list now, so it outlives the handler registered next;
    // an exit(0) from anywhere then still runs the steps.
    RunExitSteps();
    std::atexit(&RunExitSteps);
    TApplication application;
    int rc = VelmoraMain();
    Halt(rc);
}
