// The real entry point of the Linux build.
#include "Application_qt.h"
#include "ExitSteps.h"
#include "Forms.h"
#include "app/Main.h"
#include <cstdlib>

namespace {
// The program as the Linux desktop knows it: the names its install gives
// it (LinuxInstall.cmake), its help page, why its end holds up a power-off.
qtbackend::ProgramIdentity Velmora() {
    qtbackend::ProgramIdentity program;
    program.name = QStringLiteral("Velmora");
    program.desktopId = QStringLiteral("jp.example.velmora");
    program.entryIcon = QStringLiteral("velmora");
    program.folder = "velmora";
    program.helpPage = "Velmora.html";
    program.busyReason = QStringLiteral("Writing its settings");
    return program;
}
}  // namespace

int main(int argc, char** argv) {
    qtbackend::StartApplication(argc, argv, Velmora());
    // Makes the step list now, so it outlives the handler registered next;
    // an exit(0) from anywhere then still runs the steps.
    RunExitSteps();
    std::atexit(&RunExitSteps);
    TApplication application;
    int rc = VelmoraMain();
    Halt(rc);
}
