// The yardstick: a bare Win32 program that shows the same first view as
// Velmora (FirstView_win.cpp) from the same kind of settings file, and
// arms the same way: its first button, or `s` on the command line, hides
// the window, starts a one-second timer that counts minutes and puts an
// icon in the notification area. When it ends it reads the settings file
// once more and writes it once when its values are not all there. No class
// library; Velmora.exe's flags.
#include "FirstView_win.h"
#include "PlainSettings.h"
#include "resource.h"
#include <commctrl.h>
#include <shellapi.h>

namespace {
const wchar_t kClass[] = L"VelmoraBaseline";
const UINT kTrayMessage = WM_APP + 1;
const UINT kArmAtStart = WM_APP + 2;
const UINT_PTR kTimerId = 1;

HICON g_icon;
UINT g_taskbarCreated;
NOTIFYICONDATAW g_tray;
bool g_iconUp;
ShownSettings g_settings;
DWORD g_minuteMark;
int g_restMinutes;
SYSTEMTIME g_now;

// Baseline.ini beside the program.
bool SettingsPath(wchar_t (&path)[MAX_PATH]) {
    DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    wchar_t* name = path + n;
    while (name > path && name[-1] != L'\\' && name[-1] != L'/') --name;
    if (name - path + 17 >= MAX_PATH) return false;
    lstrcpyW(name, L"Baseline.ini");
    return true;
}

std::string ReadWhole(const wchar_t* path) {
    std::string bytes;
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && size.QuadPart < (64 << 20)) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        if (!bytes.empty() && !::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
        bytes.resize(got);
    }
    ::CloseHandle(file);
    return bytes;
}

// The four values the first view shows (PlainSettings.h).
ShownSettings ReadSettings() {
    ShownSettings s;
    wchar_t path[MAX_PATH];
    if (!SettingsPath(path)) return s;
    const plain::Values v = plain::Read(ReadWhole(path));
    s.hour = v.hour;
    s.minute = v.minute;
    s.exitMinutes = v.exitMinutes;
    s.clockMode = v.clockMode;
    return s;
}

// When it ends: the file read once more and, when its values are not all
// there, written once, a new file beside it moved over it.
void SaveSettings() {
    wchar_t path[MAX_PATH], temporary[MAX_PATH];
    if (!SettingsPath(path)) return;
    const std::string was = ReadWhole(path);
    plain::Values v;
    v.hour = g_settings.hour;
    v.minute = g_settings.minute;
    v.exitMinutes = g_settings.exitMinutes;
    v.clockMode = g_settings.clockMode;
    const std::string wanted = plain::WithValues(was, v);
    if (wanted == was) return;
    lstrcpyW(temporary, path);
    lstrcatW(temporary, L".tmp");
    HANDLE file = ::CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    bool ok = ::WriteFile(file, wanted.data(), static_cast<DWORD>(wanted.size()), &written, nullptr) &&
              written == wanted.size() && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    if (ok) ::MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

DWORD MinuteCount() { return ::GetTickCount() / 60000u; }

void Arm(HWND window) {
    ::ShowWindow(window, SW_HIDE);
    g_restMinutes = g_settings.exitMinutes;
    g_minuteMark = MinuteCount();
    ::SetTimer(window, kTimerId, 1000, nullptr);
    if (!g_iconUp) {
        g_tray.cbSize = sizeof g_tray;
        g_tray.hWnd = window;
        g_tray.uID = 1;
        g_tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
        g_tray.uCallbackMessage = kTrayMessage;
        g_tray.hIcon = g_icon;
        lstrcpynW(g_tray.szTip, L"Baseline", ARRAYSIZE(g_tray.szTip));
        g_iconUp = ::Shell_NotifyIconW(NIM_ADD, &g_tray) != FALSE;
    }
}

void Disarm(HWND window) {
    ::KillTimer(window, kTimerId);
    ::ShowWindow(window, SW_SHOW);
}

// The clock compared, or the minutes counted; when the time has come the
// window comes back.
void Tick(HWND window) {
    if (g_settings.clockMode) {
        ::GetLocalTime(&g_now);
        if (g_now.wHour == g_settings.hour && g_now.wMinute == g_settings.minute) Disarm(window);
        return;
    }
    DWORD now = MinuteCount();
    if (now == g_minuteMark) return;
    g_minuteMark = now;
    if (--g_restMinutes <= 0) Disarm(window);
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            MakeFirstView(window, g_settings);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wp) == kArmButton) Arm(window);
            if (LOWORD(wp) == kQuitButton) ::DestroyWindow(window);
            return 0;
        case WM_NOTIFY:
            if (reinterpret_cast<NMHDR*>(lp)->idFrom == kTabs && reinterpret_cast<NMHDR*>(lp)->code == TCN_SELCHANGE)
                ShowSelectedPage(window);
            return 0;
        case WM_SETFOCUS:
            // Into the window, focus goes to its first button, as in Velmora.
            ::SetFocus(::GetDlgItem(window, kArmButton));
            return 0;
        case WM_TIMER:
            if (wp == kTimerId) Tick(window);
            return 0;
        case kArmAtStart:
            Arm(window);
            return 0;
        case kTrayMessage:
            if (lp == WM_LBUTTONUP || lp == WM_RBUTTONUP) Disarm(window);
            return 0;
        case WM_DESTROY:
            ::KillTimer(window, kTimerId);
            if (g_iconUp) ::Shell_NotifyIconW(NIM_DELETE, &g_tray);
            ::PostQuitMessage(0);
            return 0;
        default:
            // A restarted shell has forgotten the icon.
            if (msg == g_taskbarCreated && g_iconUp) ::Shell_NotifyIconW(NIM_ADD, &g_tray);
            break;
    }
    return ::DefWindowProcW(window, msg, wp, lp);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    INITCOMMONCONTROLSEX classes{sizeof classes,
                                 ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    bool armAtStart = false;
    for (const char* c = commandLine; c && *c; ++c)
        if (*c == 's' || *c == 'S') armAtStart = true;
    g_settings = ReadSettings();
    g_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");

    g_icon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAINICON));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = g_icon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    if (!::RegisterClassExW(&wc)) return 1;

    // Velmora's window: a fixed single border, no system menu, centred.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_BORDER | WS_CLIPCHILDREN;
    RECT r{0, 0, Scale(399), Scale(214)};
    ::AdjustWindowRectEx(&r, style, FALSE, WS_EX_CONTROLPARENT);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HWND window = ::CreateWindowExW(WS_EX_CONTROLPARENT, kClass, L"Baseline", style,
                                    (::GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                                    (::GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, instance,
                                    nullptr);
    if (!window) return 1;
    ::ShowWindow(window, show);
    AddTips(window);
    if (armAtStart) ::PostMessageW(window, kArmAtStart, 0, 0);

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(window, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    SaveSettings();
    return static_cast<int>(msg.wParam);
}
