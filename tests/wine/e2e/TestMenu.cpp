// A popup menu of our own, shown by a second driver process, so the menu
// reader can be checked against items we know. The process reports what
// the menu tells its owner window: each selection (WM_MENUSELECT) and the
// command chosen in the end.
//
//   velmora_e2e --test-menu LOG X Y ITEM...   ITEM: "-", "n:TEXT" or "g:TEXT" (grey)
#include "Driver.h"
#include <cwchar>

namespace e2e {

namespace {
std::wstring menuLog;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MENUSELECT) {
        // Closing, the menu reports no item and no menu.
        if (HIWORD(wp) == 0xFFFF && lp == 0)
            AppendLine(menuLog, L"select none");
        else
            AppendLine(menuLog, Fmt(L"select %u", LOWORD(wp)));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

int RunTestMenu(const std::wstring& logPath, int x, int y, const std::vector<std::wstring>& items) {
    menuLog = logPath;
    HWND owner = MakeListeningWindow(L"VelmoraE2ETestMenuOwner", OwnerProc, WS_EX_TOOLWINDOW, L"test menu owner");
    HMENU menu = CreatePopupMenu();
    if (!owner || !menu) return 1;
    // Commands count from 1, as in Velmora: 0 means nothing was chosen.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::wstring& item = items[i];
        if (item == L"-")
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING | (item.rfind(L"g:", 0) == 0 ? MF_GRAYED : MF_ENABLED), i + 1,
                        item.substr(2).c_str());
    }
    SetForegroundWindow(owner);
    AppendLine(menuLog, L"open");
    UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, owner,
                                                     nullptr));
    AppendLine(menuLog, Fmt(L"chose %u", chosen));
    DestroyMenu(menu);
    DestroyWindow(owner);
    return 0;
}

TestMenu::TestMenu(const std::vector<TestMenuEntry>& entries, POINT at) {
    static int count = 0;
    log_ = JoinPath(g_setup.runDir, Fmt(L"test-menu-%d.log", ++count));
    DeleteFileW(log_.c_str());
    std::wstring command = L"\"" + OwnExe() + L"\" --test-menu \"" + log_ + L"\"" + Fmt(L" %ld %ld", at.x, at.y);
    for (const TestMenuEntry& e : entries)
        command += e.text == L"-" ? std::wstring(L" -") : L" \"" + std::wstring(e.grey ? L"g:" : L"n:") + e.text + L"\"";
    Expect(StartProcess(OwnExe(), command, nullptr, pi_), L"started the test menu's process");
}

TestMenu::~TestMenu() {
    if (!pi_.hProcess) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
        if (menu_ && IsWindow(menu_)) PostKey(menu_, VK_ESCAPE);
        if (WaitForSingleObject(pi_.hProcess, 3000) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
    }
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
}

bool TestMenu::Open(DWORD timeoutMs) {
    menu_ = WaitMenuWindow(pi_.dwProcessId, timeoutMs);
    return Expect(menu_ != nullptr, L"the test menu opened");
}

std::vector<std::wstring> TestMenu::Events() const { return ReadLines(log_, CP_UTF8); }

int TestMenu::Selected() const {
    int selected = -1;
    for (const std::wstring& e : Events()) {
        if (e == L"select none") selected = -1;
        else if (e.rfind(L"select ", 0) == 0)
            selected = _wtoi(e.c_str() + 7) - 1;
    }
    return selected;
}

int TestMenu::WaitSelectedOtherThan(int before, DWORD timeoutMs) const {
    int now = before;
    WaitUntil(
        [&] {
            now = Selected();
            return now != before;
        },
        timeoutMs);
    return now;
}

int TestMenu::Chosen(DWORD timeoutMs) const {
    int chosen = -1;
    WaitUntil(
        [&] {
            for (const std::wstring& e : Events())
                if (e.rfind(L"chose ", 0) == 0) chosen = _wtoi(e.c_str() + 6);
            return chosen >= 0;
        },
        timeoutMs);
    return chosen;
}

}  // namespace e2e
