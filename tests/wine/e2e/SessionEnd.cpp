// The end of the whole session, seen from outside: another program that it
// must end too, another program that asks for it, and a watch on Wine's
// shutdown program and on the boxes that would hold it up.
#include "Driver.h"
#include <set>
#include <tlhelp32.h>

namespace e2e {

Notepad::Notepad() {
    wchar_t dir[MAX_PATH] = L"";
    GetWindowsDirectoryW(dir, MAX_PATH);
    const std::wstring exe = JoinPath(dir, L"notepad.exe");
    // The window is waited for only once the process has started, since the search needs the
    // process id that StartProcess puts in pi_.
    ok_ = StartProcess(exe, L"\"" + exe + L"\"", nullptr, pi_) &&
          WaitUntil([&] { return FindTop(pi_.dwProcessId, L"Notepad") != nullptr; }, 15000);
    Expect(ok_, L"Notepad started after Velmora, its window up");
}

// A wait of zero only asks whether the process still runs, so one that has already ended is not
// terminated. The handles are closed last because both calls need them.
Notepad::~Notepad() {
    if (!pi_.hProcess) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 0);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
}

// Without a process handle this is false, so a Notepad that never started does not count as ended.
bool Notepad::Ended() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }

int RunEndSession() { return ExitWindowsEx(EWX_SHUTDOWN, 0) ? 0 : 1; }

bool EndSessionFromAnotherProgram() {
    PROCESS_INFORMATION pi{};
    bool started = StartProcess(OwnExe(), L"\"" + OwnExe() + L"\" --end-session", nullptr, pi);
    // Starts as a failure, so an exit code that cannot be read fails the check. A helper still
    // running after the ten seconds gives STILL_ACTIVE (259), which fails it too.
    DWORD code = 1;
    if (started) {
        WaitForSingleObject(pi.hProcess, 10000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    return Expect(started && code == 0, L"another program of ours asked for the end of the session");
}

namespace {
// Process ids and their program names.
std::vector<std::pair<DWORD, std::wstring>> Processes() {
    std::vector<std::pair<DWORD, std::wstring>> list;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return list;
    PROCESSENTRY32W p{};
    // Process32FirstW fails unless the size is set beforehand.
    p.dwSize = sizeof p;
    for (BOOL ok = Process32FirstW(snap, &p); ok; ok = Process32NextW(snap, &p)) list.push_back({p.th32ProcessID, p.szExeFile});
    CloseHandle(snap);
    return list;
}

// Returns TRUE for every window so that EnumWindows goes on to the rest; #32770 is the system's
// dialog class.
BOOL CALLBACK CollectBox(HWND hwnd, LPARAM lp) {
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}
}  // namespace

SessionEnd WatchSessionEnd(const std::function<bool()>& programsEnded, DWORD timeoutMs) {
    SessionEnd end;
    // A box stays up over many rounds but is reported once, with the text it had when first seen.
    std::set<HWND> seen;
    const DWORD start = GetTickCount();
    bool shutdownSeen = false;
    for (;;) {
        bool shutdownRunning = false;
        std::vector<std::pair<DWORD, std::wstring>> processes = Processes();
        for (const auto& p : processes)
            if (SameNoCase(p.second, L"wineboot.exe")) shutdownRunning = shutdownSeen = true;
        std::vector<HWND> boxes;
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&boxes));
        for (HWND box : boxes) {
            if (!seen.insert(box).second) continue;
            // Stays "?" when the box's process is not in the list, which was taken before the
            // boxes were looked for.
            std::wstring program = L"?";
            for (const auto& p : processes)
                if (p.first == ProcessOf(box)) program = p.second;
            std::wstring text;
            for (HWND child : ChildrenOf(box))
                if (ClassOf(child) == L"Static" && !TextOf(child).empty()) text += TextOf(child) + L" ";
            end.boxes.push_back(program + L": " + TextOf(box) + L": " + text);
        }
        // Both must hold in the same round. This comes before the time limit, so an end found in
        // the last round still counts.
        if (!shutdownRunning && programsEnded()) {
            end.finished = true;
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
            // is 32 ms.
            end.ms = GetTickCount() - start;
            break;
        }
        if (GetTickCount() - start >= timeoutMs) break;
        Sleep(50);
    }
    Log(Fmt(L"the session's end %ls after %lu ms (Wine's shutdown program %ls)", end.finished ? L"done" : L"not done",
            end.finished ? end.ms : GetTickCount() - start, shutdownSeen ? L"seen" : L"not seen"));
    return end;
}

}  // namespace e2e
