// The real entry point of the Linux build.
#include "Application_qt.h"
#include "ExitSteps.h"
#include "Forms.h"
#include "app/Main.h"
#include <cstdlib>

int main(int argc, char** argv) {
    qtbackend::StartApplication(argc, argv);
    // Makes the step list now, so it outlives the handler registered next;
    // an exit(0) from anywhere then still runs the steps.
    RunExitSteps();
    std::atexit(&RunExitSteps);
    TApplication application;
    int rc = VelmoraMain();
    Halt(rc);
}
