// The message loop: dialog keys for our forms, plain dispatch for the rest.
#include "Backend.h"
#include "Forms.h"
#include "controls/Peer_win.h"
#include "services/Process.h"

namespace win32 {
namespace {
void Deliver(MSG& msg) {
    // Only keys need a form's dialog handling; for anything else (a tick, a
    // paint) the dialog manager would only dispatch it as below.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.hwnd) {
        if (HandleNavigationKey(msg)) return;
        // Enter for the default button, Alt+letter for a caption's mnemonic,
        // arrows within a radio group.
        HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
        if (root && IsFormWindow(root) && ::IsDialogMessageW(root, &msg)) return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}
}  // namespace
}  // namespace win32

void sys::RunMessageLoop(TApplication& application) {
    MSG msg;
    while (!application.Terminated()) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) continue;  // the wake-up; Terminated says whether to stop
        win32::Deliver(msg);
    }
    // A wake-up still waiting would end at once every message box the
    // program shows while it closes (a settings file it cannot write).
    ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

void sys::ProcessMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the loop that waits for it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        win32::Deliver(msg);
    }
}

void sys::WakeMessageLoop() { ::PostQuitMessage(0); }

void sys::AwaitEndOfProcess() {
    // Answering whatever still comes: a window that stops answering would
    // hold the end of the session up. Ending the process ourselves while
    // the system still waits for one of our windows confuses Wine's
    // bookkeeping, which then stalls on the next program.
    MSG msg;
    for (;;)
        if (::GetMessageW(&msg, nullptr, 0, 0) > 0) win32::Deliver(msg);
}
