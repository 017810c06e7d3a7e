// The shell's balloons, seen from outside: a shown tooltip window in
// balloon form that belongs to no process of the test's, with the text the
// shell gave it.
#include "Driver.h"
#include <commctrl.h>

namespace e2e {

namespace {
BOOL CALLBACK CollectBalloon(HWND hwnd, LPARAM param) {
    auto* found = reinterpret_cast<std::vector<HWND>*>(param);
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == TOOLTIPS_CLASSW &&
        (GetWindowLongW(hwnd, GWL_STYLE) & TTS_BALLOON))
        found->push_back(hwnd);
    return TRUE;
}
}  // namespace

std::vector<Balloon> ShownBalloons() {
    std::vector<HWND> windows;
    EnumWindows(CollectBalloon, reinterpret_cast<LPARAM>(&windows));
    std::vector<Balloon> balloons;
    for (HWND hwnd : windows) balloons.push_back({hwnd, ProcessOf(hwnd), TextOf(hwnd), WindowRect(hwnd)});
    return balloons;
}

Balloon WaitBalloon(DWORD timeoutMs) {
    Balloon found;
    WaitUntil(
        [&] {
            std::vector<Balloon> shown = ShownBalloons();
            if (shown.empty()) return false;
            found = shown.front();
            return true;
        },
        timeoutMs);
    return found;
}

}  // namespace e2e
