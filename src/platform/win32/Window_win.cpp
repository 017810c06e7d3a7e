#include "Peer_win.h"
#include "Services.h"

bool sys::ShowWindow(THandle window, int command) { return ::ShowWindow(win32::ToHwnd(window), command) != 0; }

bool sys::SetForegroundWindow(THandle window) { return ::SetForegroundWindow(win32::ToHwnd(window)) != 0; }

bool sys::GetCursorPos(int& x, int& y) {
    POINT p;
    if (!::GetCursorPos(&p)) return false;
    x = p.x;
    y = p.y;
    return true;
}
