// The application window: zero-sized, it carries the taskbar button and
// hands everything that arrives there to the main form.
#include "Backend.h"
#include "Forms.h"
#include "controls/Peer_win.h"
#include "Text_win.h"
#include "resource.h"

namespace win32 {
namespace {
const wchar_t kApplicationClass[] = L"VelmoraApplication";

HWND MainFormWindow() {
    if (!Application || !Application->MainForm()) return nullptr;
    WinPeer* p = WinPeer::Of(Application->MainForm());
    return p ? p->Hwnd() : nullptr;
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CLOSE:
            // Close on the taskbar button closes the program's window.
            if (Application && Application->MainForm()) Application->MainForm()->Close();
            return 0;
        case WM_ACTIVATE:
        case WM_SETFOCUS:
            if (msg == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE) break;
            if (HWND form = MainFormWindow(); form && ::IsWindowVisible(form) && ::IsWindowEnabled(form)) {
                ::SetFocus(form);
                return 0;
            }
            break;
        case WM_QUERYENDSESSION:
        case WM_ENDSESSION:
            if (RepeatedEndOfSession(msg, wp)) return 0;
            if (Application && Application->MainForm()) {
                TMessage m;
                m.Msg = msg;
                m.WParam = static_cast<std::uint32_t>(wp);
                m.LParam = static_cast<std::int32_t>(lp);
                Application->MainForm()->UserMessage(m);
                if (m.Handled) return m.Result;
            }
            break;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

bool RepeatedEndOfSession(UINT msg, WPARAM wp) {
    static bool delivered = false;
    if (msg != WM_ENDSESSION || !wp) return false;
    if (delivered) return true;
    delivered = true;
    return false;
}

}  // namespace win32

THandle sys::CreateApplicationWindow(TApplication& application) {
    using namespace win32;
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ApplicationProc;
        wc.hInstance = Instance();
        wc.hIcon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(ApplicationIconHandle()));
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kApplicationClass;
        registered = ::RegisterClassExW(&wc) != 0;
    }
    int x = ::GetSystemMetrics(SM_CXSCREEN) / 2, y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND hwnd = ::CreateWindowExW(0, kApplicationClass, Widen(application.Title()).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, nullptr,
                                  nullptr, Instance(), nullptr);
    // Hidden until the application runs: TApplication::Run shows it.
    return ToHandle(hwnd);
}

THandle sys::ApplicationIconHandle() {
    HICON icon = ::LoadIconW(win32::Instance(), MAKEINTRESOURCEW(IDI_MAINICON));
    // A test program without our resources still gets an icon.
    if (!icon) icon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    return win32::ToHandle(reinterpret_cast<HWND>(icon));
}
