// Timers on one hidden message window; the timer's address is its id.
#include "Backend.h"
#include "ExtCtrls.h"
#include "controls/Peer_win.h"
#include <unordered_set>

namespace win32 {
namespace {
std::unordered_set<TTimer*>& Running() {
    static std::unordered_set<TTimer*> running;
    return running;
}

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        auto* timer = reinterpret_cast<TTimer*>(wp);
        // Only a timer still running: one stopped or gone may have left a tick behind.
        if (Running().count(timer)) timer->Fire();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

HWND TimerWindow() {
    static HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TimerWindowProc;
        wc.hInstance = Instance();
        wc.lpszClassName = L"VelmoraTimers";
        ::RegisterClassExW(&wc);
        return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr);
    }();
    return window;
}

UINT_PTR IdOf(TTimer& timer) { return reinterpret_cast<UINT_PTR>(&timer); }
}  // namespace
}  // namespace win32

void sys::TimerChanged(TTimer& timer) {
    using namespace win32;
    if (timer.Enabled() && timer.Interval() > 0) {
        // Setting an existing id again restarts its interval.
        if (::SetTimer(TimerWindow(), IdOf(timer), timer.Interval(), nullptr)) Running().insert(&timer);
    } else {
        sys::TimerDestroyed(timer);
    }
}

void sys::TimerDestroyed(TTimer& timer) {
    using namespace win32;
    // Only a running timer has anything to stop.
    if (!Running().erase(&timer)) return;
    ::KillTimer(TimerWindow(), IdOf(timer));
}
