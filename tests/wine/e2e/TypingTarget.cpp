// The program a person is typing into, played by a second driver process:
// a plain window of its own that holds the keyboard and writes down each
// Enter it gets, and the keys and clicks sent to whatever has them, through
// the system's input as a keyboard and a mouse would send them.
//
//   velmora_e2e --typing-target LOG
#include "Driver.h"

namespace e2e {

namespace {
std::wstring targetLog;

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        AppendLine(targetLog, L"enter");
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

const wchar_t kTargetClass[] = L"VelmoraE2ETypingTarget";
}  // namespace

int RunTypingTarget(const std::wstring& logPath) {
    targetLog = logPath;
    WNDCLASSW wc{};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kTargetClass;
    RegisterClassW(&wc);
    // Large and in the middle, where a box of another program comes up.
    const int w = 600, h = 400;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    HWND hwnd = CreateWindowExW(0, kTargetClass, L"typing here", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (!hwnd) return 1;
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    AppendLine(targetLog, L"ready");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

TypingTarget::TypingTarget() {
    static int count = 0;
    log_ = JoinPath(g_setup.runDir, Fmt(L"typing-%d.log", ++count));
    DeleteFileW(log_.c_str());
    std::wstring command = L"\"" + OwnExe() + L"\" --typing-target \"" + log_ + L"\"";
    if (!Expect(StartProcess(OwnExe(), command, nullptr, pi_), L"started the window typed into")) return;
    WaitUntil([&] { return (window_ = FindTop(pi_.dwProcessId, kTargetClass)) && IsWindowVisible(window_); }, 15000);
    Expect(window_ != nullptr, L"the window typed into shows");
}

TypingTarget::~TypingTarget() {
    if (!pi_.hProcess) return;
    TerminateProcess(pi_.hProcess, 0);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
}

bool TypingTarget::TakeKeyboard() {
    if (!window_) return false;
    SetForegroundWindow(window_);
    return Expect(WaitUntil([&] { return GetForegroundWindow() == window_; }, 5000),
                  L"the window typed into has the keyboard");
}

int TypingTarget::Enters() const {
    int n = 0;
    for (const std::wstring& line : ReadLines(log_, CP_UTF8)) n += line == L"enter";
    return n;
}

bool TypeKey(WORD vk) {
    INPUT keys[2]{};
    for (INPUT& k : keys) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = vk;
        k.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, keys, sizeof(INPUT)) == 2;
}

bool ClickAt(POINT at) {
    // Each event carries the place itself: a pointer moved on its own may be
    // moved back by the display before the press.
    INPUT events[3]{};
    const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        events[i].type = INPUT_MOUSE;
        events[i].mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        events[i].mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        events[i].mi.dwFlags = flags[i] | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    if (SendInput(1, events, sizeof(INPUT)) != 1) return false;
    WaitUntil(
        [&] {
            POINT now{};
            return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
        },
        2000);
    return SendInput(2, events + 1, sizeof(INPUT)) == 2;
}

}  // namespace e2e
