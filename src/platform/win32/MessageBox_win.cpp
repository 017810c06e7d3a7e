// Message boxes, and closing one from code: the box of each call is found
// as it is made, so that a re-set or a quit can take it away unanswered.
// A box asked to stay on top without the foreground comes up over every
// window but leaves the keyboard where it is, and takes only fresh keys.
#include "FreshKeys.h"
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
    bool quiet;  // on top, without taking the keyboard
    FreshKeys keys;
};
std::vector<OpenBox> g_boxes;
HHOOK g_watch = nullptr;
HHOOK g_keys = nullptr;

bool IsDialogWindow(HWND hwnd) {
    wchar_t name[16];
    return ::GetClassNameW(hwnd, name, 16) && lstrcmpW(name, L"#32770") == 0;
}

OpenBox* QuietBox(HWND hwnd) {
    for (OpenBox& open : g_boxes)
        if (open.hwnd == hwnd && open.quiet) return &open;
    return nullptr;
}

void MakeTopmost(HWND box) {
    if (!(::GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST))
        ::SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Under the dialog manager's own procedure: it shows the box as the active
// window, which takes the foreground from whoever has it; in its first
// second the box is shown and placed without being activated.
const wchar_t kBoxProc[] = L"VelmoraBoxProc";

LRESULT CALLBACK QuietBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const auto boxProc = reinterpret_cast<WNDPROC>(::GetPropW(hwnd, kBoxProc));
    if (msg == WM_NCDESTROY) ::RemovePropW(hwnd, kBoxProc);
    OpenBox* open = QuietBox(hwnd);
    if (!open) return ::CallWindowProcW(boxProc, hwnd, msg, wp, lp);
    if (msg == WM_SHOWWINDOW && wp) {
        open->keys.Shown(::GetTickCount());
        MakeTopmost(hwnd);
    }
    if (msg == WM_WINDOWPOSCHANGING && !open->keys.Settled(::GetTickCount())) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_HIDEWINDOW)) pos->flags |= SWP_NOACTIVATE;
    }
    return ::CallWindowProcW(boxProc, hwnd, msg, wp, lp);
}

// The first top-level dialog made during a call is that call's box.
LRESULT CALLBACK WatchForBox(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && !g_boxes.empty() && !g_boxes.back().hwnd) {
        HWND made = reinterpret_cast<HWND>(wp);
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
        if (!(cs->style & WS_CHILD) && IsDialogWindow(made)) {
            OpenBox& open = g_boxes.back();
            open.hwnd = made;
            open.keys.Shown(::GetTickCount());
            if (open.quiet)
                ::SetPropW(made, kBoxProc,
                           reinterpret_cast<HANDLE>(
                               ::SetWindowLongPtrW(made, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(QuietBoxProc))));
        }
    }
    if (code == HCBT_ACTIVATE && !g_boxes.empty() && g_boxes.back().hwnd == reinterpret_cast<HWND>(wp)) {
        OpenBox& open = g_boxes.back();
        // Not every system makes a box asked to stay on top so: it is made so here.
        if (open.flags & MB_TOPMOST) MakeTopmost(open.hwnd);
        // Nor does the dialog manager activate it by any other way (setting
        // the focus in it) in that second; the person's own click does.
        const bool byMouse = reinterpret_cast<const CBTACTIVATESTRUCT*>(lp)->fMouse != FALSE;
        if (open.quiet && !byMouse && !open.keys.Settled(::GetTickCount())) return 1;
    }
    return ::CallNextHookEx(g_watch, code, wp, lp);
}

// Whether the quiet box takes this message of its dialog loop.
bool TakesKey(OpenBox& open, const MSG& m) {
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Bit 30: the key was down before this message.
            return open.keys.Press(static_cast<int>(m.wParam), m.time, (m.lParam >> 30) & 1);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return open.keys.Release(static_cast<int>(m.wParam));
        default:
            return true;
    }
}

// Keys reach a box through its dialog loop, which offers each message here
// first: a refused key is neither translated nor handed to the buttons.
LRESULT CALLBACK FilterKeys(int code, WPARAM wp, LPARAM lp) {
    if (code == MSGF_DIALOGBOX && !g_boxes.empty()) {
        OpenBox& open = g_boxes.back();
        const MSG* m = reinterpret_cast<const MSG*>(lp);
        if (open.quiet && open.hwnd && m && (m->hwnd == open.hwnd || ::IsChild(open.hwnd, m->hwnd)) &&
            !TakesKey(open, *m))
            return 1;
    }
    return ::CallNextHookEx(g_keys, code, wp, lp);
}
}  // namespace

int sys::MessageBox(THandle owner, const AnsiString& text, const AnsiString& caption, unsigned flags) {
    const DWORD thread = ::GetCurrentThreadId();
    if (!g_watch) g_watch = ::SetWindowsHookExW(WH_CBT, WatchForBox, nullptr, thread);
    if (!g_keys) g_keys = ::SetWindowsHookExW(WH_MSGFILTER, FilterKeys, nullptr, thread);
    const bool quiet = (flags & MB_TOPMOST) && !(flags & MB_SETFOREGROUND);
    g_boxes.push_back({nullptr, flags, quiet, FreshKeys(::GetTickCount())});
    int answer = ::MessageBoxW(win32::ToHwnd(owner), win32::Widen(text).c_str(), win32::Widen(caption).c_str(), flags);
    g_boxes.pop_back();
    if (g_boxes.empty()) {
        if (g_watch) ::UnhookWindowsHookEx(g_watch);
        if (g_keys) ::UnhookWindowsHookEx(g_keys);
        g_watch = g_keys = nullptr;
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
