// Start-up of the Qt side, before the class library's application object:
// the Qt application, its style, the designed font mapped to an installed
// Japanese face, and the forms' key handling.
#pragma once

namespace qtbackend {

void StartApplication(int argc, char** argv);

}  // namespace qtbackend
