// A window by its handle, and the pointer.
#include "Backend.h"
#include "controls/Peer_win.h"
#include "Text_win.h"
#include "services/Window.h"

void sys::ShowWindow(THandle window, int command) { ::ShowWindow(win32::ToHwnd(window), command); }

void sys::SetWindowCaption(THandle window, const AnsiString& text) {
    ::SetWindowTextW(win32::ToHwnd(window), win32::Widen(text).c_str());
}

void sys::SetForegroundWindow(THandle window) { ::SetForegroundWindow(win32::ToHwnd(window)); }

bool sys::GetCursorPos(int& x, int& y) {
    POINT p;
    if (!::GetCursorPos(&p)) return false;
    x = p.x;
    y = p.y;
    return true;
}
