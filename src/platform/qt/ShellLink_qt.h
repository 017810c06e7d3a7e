// The shell link on Linux: what the program tells the system's shell-link
// object becomes an autostart desktop entry when it is saved.
#pragma once
#include "ComObj.h"

namespace qtbackend {

// A new object with one reference, as CoCreateInstance hands out.
com::IShellLinkA* NewAutostartShellLink();

}  // namespace qtbackend
