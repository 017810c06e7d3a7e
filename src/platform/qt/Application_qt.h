// Start-up of the Qt side, before the class library's application object:
// the Qt application, its style, the designed font mapped to an installed
// Japanese face, and the forms' key handling.
#pragma once

namespace qtbackend {

void StartApplication(int argc, char** argv);

// From then on the end of the session (signals, the session manager, logind)
// ends the program once, as Windows' end of the session does.
void WatchSessionEnd();

}  // namespace qtbackend
