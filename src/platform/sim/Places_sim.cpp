// The simulated system's own folders, as the test set them; the program's
// places in them are laid out as on Windows (layouts/WindowsPlaces.cpp).
#include "Sim.h"
#include "services/Places.h"
#include <cstring>

using sim::world;

namespace sys {

std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size) {
    const AnsiString& dir = world().windowsDir;
    if (dir.size() + 1 > size) return static_cast<std::uint32_t>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<std::uint32_t>(dir.size());
}

AnsiString StartupFolder() { return world().startupFolder; }

}  // namespace sys
