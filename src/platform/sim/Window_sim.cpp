// Window calls on the sim's handles: the taskbar button, the foreground
// requests and the pointer.
#include "Forms.h"
#include "Sim.h"
#include "services/Window.h"

using sim::world;

namespace sys {

void ShowWindow(THandle window, int command) {
    if (Application && window == Application->Handle()) world().taskbarButtonVisible = command != win::SW_HIDE;
}

void SetForegroundWindow(THandle window) { world().foregroundCalls.push_back(window); }

bool GetCursorPos(int& x, int& y) {
    x = world().cursorX;
    y = world().cursorY;
    return true;
}

}  // namespace sys
