// The yardstick: a bare Win32 program with one window, an edit and its
// up-down, two buttons and a tab control, a one-second timer, an icon in the
// notification area and a message loop. Built with Velmora.exe's flags.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

namespace {
const wchar_t kClass[] = L"VelmoraBaseline";
const UINT kTrayMessage = WM_APP + 1;
const UINT_PTR kTimerId = 1;
const int kEditId = 101, kUpDownId = 102, kOkId = IDOK, kCloseId = IDCANCEL, kTabsId = 103;

HINSTANCE g_instance;
HFONT g_font;
NOTIFYICONDATAW g_tray;
SYSTEMTIME g_now;
UINT g_ticks;

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id,
           DWORD exStyle = 0) {
    HWND child = ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, nullptr);
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    return child;
}

void Build(HWND window) {
    g_font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
    if (!g_font) g_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));

    HWND tabs = Child(window, WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_TABSTOP, 8, 8, 290, 150, kTabsId);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    wchar_t first[] = L"時刻", second[] = L"設定";
    item.pszText = first;
    ::SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = second;
    ::SendMessageW(tabs, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));

    HWND edit = Child(window, WC_EDITW, L"30", WS_TABSTOP | ES_NUMBER, 30, 50, 60, 22, kEditId, WS_EX_CLIENTEDGE);
    ::SetWindowPos(edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND spin = Child(window, UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 0, 0,
                      kUpDownId);
    ::SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    ::SendMessageW(spin, UDM_SETRANGE32, 1, 9999);
    ::SendMessageW(spin, UDM_SETPOS32, 0, 30);

    Child(window, WC_BUTTONW, L"設定", WS_TABSTOP | BS_DEFPUSHBUTTON, 40, 170, 100, 28, kOkId);
    Child(window, WC_BUTTONW, L"終了", WS_TABSTOP | BS_PUSHBUTTON, 160, 170, 100, 28, kCloseId);

    ::SetTimer(window, kTimerId, 1000, nullptr);

    g_tray.cbSize = sizeof g_tray;
    g_tray.hWnd = window;
    g_tray.uID = 1;
    g_tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    g_tray.uCallbackMessage = kTrayMessage;
    g_tray.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(g_tray.szTip, L"Baseline", ARRAYSIZE(g_tray.szTip));
    ::Shell_NotifyIconW(NIM_ADD, &g_tray);
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            Build(window);
            return 0;
        case WM_TIMER:
            if (wp == kTimerId) {
                // About what a clock check needs: the time, one comparison.
                ::GetLocalTime(&g_now);
                if (g_now.wHour == 25) ++g_ticks;
            }
            return 0;
        case WM_COMMAND:
            if (LOWORD(wp) == kCloseId) ::DestroyWindow(window);
            if (LOWORD(wp) == kOkId) ::ShowWindow(window, SW_HIDE);
            return 0;
        case kTrayMessage:
            if (lp == WM_LBUTTONDBLCLK) ::ShowWindow(window, SW_SHOW);
            return 0;
        case WM_CLOSE:
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ::KillTimer(window, kTimerId);
            ::Shell_NotifyIconW(NIM_DELETE, &g_tray);
            ::PostQuitMessage(0);
            return 0;
    }
    return ::DefWindowProcW(window, msg, wp, lp);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    g_instance = instance;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&classes);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    if (!::RegisterClassExW(&wc)) return 1;

    HWND window = ::CreateWindowExW(WS_EX_CONTROLPARENT, kClass, L"Baseline", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU |
                                    WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT, 320, 250, nullptr, nullptr, instance,
                                    nullptr);
    if (!window) return 1;
    ::ShowWindow(window, show);
    ::UpdateWindow(window);

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(window, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
