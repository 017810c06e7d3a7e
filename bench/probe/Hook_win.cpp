// The probe's message hook. Inside the measured program it notes the window
// and id of the first timer tick it sees on a window of the wanted class, and
// counts the ticks of that timer taken from the queue.
#include "ProbeShared_win.h"

namespace {
ProbeShared* Shared() {
    static ProbeShared* shared = [] {
        HANDLE mapping = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, VELMORA_PROBE_MAPPING);
        if (!mapping) return static_cast<ProbeShared*>(nullptr);
        return static_cast<ProbeShared*>(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeShared)));
    }();
    return shared;
}
}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeGetMessage(int code, WPARAM removed, LPARAM lp) {
    const MSG* msg = reinterpret_cast<const MSG*>(lp);
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd) {
        if (ProbeShared* shared = Shared()) {
            LONG window = static_cast<LONG>(reinterpret_cast<LONG_PTR>(msg->hwnd));
            if (!shared->timerWindow) {
                wchar_t cls[64];
                if (::GetClassNameW(msg->hwnd, cls, 64) && !lstrcmpW(cls, shared->timerClass)) {
                    shared->timerId = static_cast<LONG>(msg->wParam);
                    ::InterlockedExchange(&shared->timerWindow, window);
                }
            }
            if (shared->timerWindow == window && static_cast<WPARAM>(shared->timerId) == msg->wParam)
                ::InterlockedIncrement(&shared->ticksSeen);
        }
    }
    return ::CallNextHookEx(nullptr, code, removed, lp);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
