// The user's configuration folder (XDG): where the settings and the
// autostart entries go.
#pragma once
#include <string>

namespace qtbackend {

// $XDG_CONFIG_HOME when it is an absolute path (an empty or relative one is
// to be ignored), else the home's .config; the home from $HOME, or from the
// user's entry when that is not an absolute path. The system's bytes, with
// no "." or ".." parts and no delimiter at the end.
std::string ConfigHome();

}  // namespace qtbackend
