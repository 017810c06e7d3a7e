#include "Peer_win.h"
#include "Services.h"
#include "Text_win.h"

bool sys::ShowWindow(THandle window, int command) { return ::ShowWindow(win32::ToHwnd(window), command) != 0; }

void sys::SetWindowCaption(THandle window, const AnsiString& text) {
    ::SetWindowTextW(win32::ToHwnd(window), win32::Widen(text).c_str());
}

bool sys::SetForegroundWindow(THandle window) { return ::SetForegroundWindow(win32::ToHwnd(window)) != 0; }

bool sys::GetCursorPos(int& x, int& y) {
    POINT p;
    if (!::GetCursorPos(&p)) return false;
    x = p.x;
    y = p.y;
    return true;
}
