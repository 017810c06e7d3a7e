// Message boxes, and closing one from code: the box of each call is found
// as it is made, so that a re-set or a quit can take it away unanswered.
#include "Peer_win.h"
#include "services/MessageBox.h"
#include "Text_win.h"
#include <vector>

namespace {
// The boxes of the MessageBox calls still running on the GUI thread, the
// innermost last; the window is null until the call's box has been made.
struct OpenBox {
    HWND hwnd;
    UINT flags;
};
std::vector<OpenBox> g_boxes;
HHOOK g_watch = nullptr;

bool IsDialogWindow(HWND hwnd) {
    wchar_t name[16];
    return ::GetClassNameW(hwnd, name, 16) && lstrcmpW(name, L"#32770") == 0;
}

// The first top-level dialog made during a call is that call's box.
LRESULT CALLBACK WatchForBox(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && !g_boxes.empty() && !g_boxes.back().hwnd) {
        HWND made = reinterpret_cast<HWND>(wp);
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
        if (!(cs->style & WS_CHILD) && IsDialogWindow(made)) g_boxes.back().hwnd = made;
    }
    // Not every system makes a box asked to stay on top so: it is made so here.
    if (code == HCBT_ACTIVATE && !g_boxes.empty() && g_boxes.back().hwnd == reinterpret_cast<HWND>(wp)) {
        HWND box = g_boxes.back().hwnd;
        if ((g_boxes.back().flags & MB_TOPMOST) && !(::GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST))
            ::SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return ::CallNextHookEx(g_watch, code, wp, lp);
}
}  // namespace

int sys::MessageBox(THandle owner, const AnsiString& text, const AnsiString& caption, unsigned flags) {
    if (!g_watch) g_watch = ::SetWindowsHookExW(WH_CBT, WatchForBox, nullptr, ::GetCurrentThreadId());
    g_boxes.push_back({nullptr, flags});
    int answer = ::MessageBoxW(win32::ToHwnd(owner), win32::Widen(text).c_str(), win32::Widen(caption).c_str(), flags);
    g_boxes.pop_back();
    if (g_boxes.empty() && g_watch) {
        ::UnhookWindowsHookEx(g_watch);
        g_watch = nullptr;
    }
    return answer;
}

void sys::CloseMessageBox() {
    // A box not made yet cannot be closed; its caller knows it was withdrawn
    // and takes no answer from it.
    if (g_boxes.empty() || !g_boxes.back().hwnd || !::IsWindow(g_boxes.back().hwnd)) return;
    // Ends the box's own loop once the handler that asked has returned to it;
    // the owner is enabled again at once.
    ::EndDialog(g_boxes.back().hwnd, IDCANCEL);
}
