#include "Peer_win.h"
#include "Services.h"
#include "Text_win.h"

int sys::MessageBox(THandle owner, const AnsiString& text, const AnsiString& caption, unsigned flags) {
    return ::MessageBoxW(win32::ToHwnd(owner), win32::Widen(text).c_str(), win32::Widen(caption).c_str(), flags);
}
