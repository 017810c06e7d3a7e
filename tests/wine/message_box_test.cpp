// The Win32 backend's message boxes under Wine: a box that comes up by
// itself over another program's window takes no key of its first second,
// nor one held down from before it, wherever the key was sent from.
#include "FreshKeys.h"
#include "services/MessageBox.h"
#include <windows.h>
#include <gtest/gtest.h>
#undef MessageBox  // the backend's own, not the system's macro

namespace {

struct Run {
    HWND box = nullptr;
    int step = 0;
    DWORD at = 0;
    bool topmost = false, inFront = true, openAfterEarlyKeys = false, openAfterHeldKey = false;
};
Run run;

BOOL CALLBACK FindBox(HWND hwnd, LPARAM) {
    wchar_t name[16];
    if (GetClassNameW(hwnd, name, 16) && lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(hwnd)) {
        run.box = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A key as the keyboard's messages carry it: bit 29 with Alt, bit 30 when
// it was down already.
void PostKey(HWND to, WPARAM vk, bool alt = false, bool held = false) {
    const LPARAM down = 1 | (alt ? 1 << 29 : 0) | (held ? 1 << 30 : 0);
    PostMessageW(to, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
    if (!held) PostMessageW(to, alt ? WM_SYSKEYUP : WM_KEYUP, vk, down | (1 << 30) | (1u << 31));
}

// Steps through the box's own loop, which dispatches the timer.
void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    const DWORD now = GetTickCount();
    switch (run.step) {
        case 0: {
            EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
            if (!run.box) return;
            run.topmost = (GetWindowLongW(run.box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            run.inFront = GetForegroundWindow() == run.box;
            HWND yes = GetDlgItem(run.box, IDYES);
            // Enter, Space on はい, its letter and Alt with it: all in the first second.
            PostKey(yes, VK_RETURN);
            PostKey(yes, VK_SPACE);
            PostKey(yes, 'Y');
            PostKey(yes, 'Y', true);
            run.at = now;
            run.step = 1;
            return;
        }
        case 1:
            if (now - run.at < 300) return;
            run.openAfterEarlyKeys = IsWindowVisible(run.box) != FALSE;
            run.step = 2;
            return;
        case 2:
            if (now - run.at < FreshKeys::kSettleMs + 100) return;
            // Enter repeating, held since before: no press of its own.
            PostKey(GetDlgItem(run.box, IDYES), VK_RETURN, false, true);
            run.step = 3;
            return;
        case 3:
            if (now - run.at < FreshKeys::kSettleMs + 400) return;
            run.openAfterHeldKey = IsWindowVisible(run.box) != FALSE;
            // The person gives it the keyboard; then a fresh press is the default button's.
            SetForegroundWindow(run.box);
            PostKey(GetFocus() ? GetFocus() : run.box, VK_RETURN);
            run.step = 4;
            return;
        default:
            // Nothing answered: not left hanging.
            if (now - run.at > 5000) EndDialog(run.box, IDCANCEL);
    }
}

}  // namespace

TEST(BackendMessageBox, ABoxOnTopWithoutTheForegroundTakesNoEarlyOrHeldKey) {
    UINT_PTR timer = SetTimer(nullptr, 0, 50, Step);
    int answer = sys::MessageBox(0, "よろしいですか？", "Velmora", MB_YESNO | MB_TOPMOST);
    KillTimer(nullptr, timer);
    EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(run.topmost);
    EXPECT_FALSE(run.inFront);
    EXPECT_TRUE(run.openAfterEarlyKeys);
    EXPECT_TRUE(run.openAfterHeldKey);
}
