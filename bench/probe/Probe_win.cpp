// Measures a program from outside, as a user's system sees it.
//
//   Probe start TIMEOUT_S EXE [ARGS...]
//     Time from process start until a visible, non-empty top-level window of
//     that process exists; its memory one second later; then it is closed,
//     and the time from WM_CLOSE until it has ended.
//   Probe armed CLASS IDLE_S TICKS EXE [ARGS...]
//     Waits for the first tick of the timer on a window of class CLASS (found
//     by a message hook, ProbeHook.dll beside the probe), then its memory, its
//     CPU time over IDLE_S seconds, and its memory after TICKS more ticks
//     posted to that timer, twice.
//   Probe view TIMEOUT_S EXE [ARGS...]
//     Once its window is visible and a second has passed, lists every
//     window of the process: class, place, style and text, one a line.
//
// Results are printed as key=value lines; a failure prints error=... and
// exits non-zero.
#include "ProbeShared_win.h"
#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

LARGE_INTEGER g_frequency;

double Seconds() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(g_frequency.QuadPart);
}

[[noreturn]] void Fail(const char* what) {
    std::printf("error=%s (%lu)\n", what, ::GetLastError());
    std::fflush(stdout);
    ::ExitProcess(3);
}

std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

struct Target {
    PROCESS_INFORMATION pi{};
};

Target Start(const std::vector<std::wstring>& command) {
    std::wstring line;
    for (const auto& arg : command) line += (line.empty() ? L"" : L" ") + Quote(arg);
    std::wstring folder = command[0];
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    Target t;
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    if (!::CreateProcessW(command[0].c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                          &t.pi))
        Fail("CreateProcess");
    return t;
}

struct WindowSearch {
    DWORD pid;
    bool visibleOnly;
    HWND found;
    DWORD thread;
};

BOOL CALLBACK Look(HWND window, LPARAM lp) {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    DWORD thread = ::GetWindowThreadProcessId(window, &pid);
    if (pid != s->pid) return TRUE;
    if (s->visibleOnly) {
        RECT r;
        if (!::IsWindowVisible(window) || !::GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top)
            return TRUE;
    }
    s->found = window;
    s->thread = thread;
    return FALSE;
}

WindowSearch FindWindowOf(DWORD pid, bool visibleOnly) {
    WindowSearch s{pid, visibleOnly, nullptr, 0};
    ::EnumWindows(Look, reinterpret_cast<LPARAM>(&s));
    return s;
}

bool Exited(const Target& t) { return ::WaitForSingleObject(t.pi.hProcess, 0) == WAIT_OBJECT_0; }

struct Memory {
    SIZE_T privateBytes, workingSet;
    const char* privateSource;
};

// Wine 8 leaves PrivateUsage at 0 for another process; its PagefileUsage
// there is the process's resident anonymous (private) memory.
Memory MemoryOf(const Target& t) {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (!::GetProcessMemoryInfo(t.pi.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc))
        Fail("GetProcessMemoryInfo");
    if (pmc.PrivateUsage) return {pmc.PrivateUsage, pmc.WorkingSetSize, "PrivateUsage"};
    return {pmc.PagefileUsage, pmc.WorkingSetSize, "PagefileUsage"};
}

bool UnderWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

bool ReadSmallFile(const std::wstring& path, std::string& text) {
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    text.clear();
    char buffer[4096];
    DWORD got = 0;
    while (text.size() < 65536 && ::ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
    ::CloseHandle(f);
    return true;
}

std::string Narrow(const std::wstring& w) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

bool AllDigits(const wchar_t* name) {
    if (!*name) return false;
    for (const wchar_t* c = name; *c; ++c)
        if (*c < L'0' || *c > L'9') return false;
    return true;
}

// The Linux process Wine runs `exe` in: the one whose first argument is that
// path (each run uses a folder of its own). 0 when none or several match.
DWORD UnixPidOf(const std::wstring& exe) {
    std::string want = Narrow(exe);
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    DWORD found = 0;
    int matches = 0;
    do {
        const wchar_t* name = entry.cFileName;
        if (!AllDigits(name)) continue;
        std::string cmdline;
        if (!ReadSmallFile(std::wstring(L"Z:\\proc\\") + name + L"\\cmdline", cmdline)) continue;
        std::string first = cmdline.substr(0, cmdline.find('\0'));
        while (!first.empty() && first.back() == ' ') first.pop_back();
        if (first.size() == want.size() && !lstrcmpiA(first.c_str(), want.c_str())) {
            found = static_cast<DWORD>(_wtol(name));
            ++matches;
        }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return matches == 1 ? found : 0;
}

// Time on the CPU of every thread of a Linux process, in nanoseconds, from
// /proc/PID/task/*/schedstat. False when the kernel does not keep it.
bool ScheduledNs(DWORD unixPid, ULONGLONG& ns) {
    std::wstring tasks = L"Z:\\proc\\" + std::to_wstring(unixPid) + L"\\task\\";
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW((tasks + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    ns = 0;
    int read = 0;
    do {
        if (!AllDigits(entry.cFileName)) continue;
        std::string text;
        if (!ReadSmallFile(tasks + entry.cFileName + L"\\schedstat", text) || text.empty()) continue;
        ns += std::strtoull(text.c_str(), nullptr, 10);
        ++read;
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return read > 0;
}

// Kernel plus user time, in 100 ns units. Under Wine, GetProcessTimes on
// another process answers with the caller's own times, so there the figure
// comes from Linux: the threads' scheduled time (nanoseconds) or, without
// it, utime + stime of /proc/PID/stat (clock ticks of 10 ms).
struct CpuSource {
    DWORD unixPid = 0;
    bool schedstat = false;
};

ULONGLONG CpuOf(const Target& t, const CpuSource& source) {
    if (source.unixPid && source.schedstat) {
        ULONGLONG ns = 0;
        if (!ScheduledNs(source.unixPid, ns)) Fail("read /proc schedstat");
        return ns / 100;
    }
    if (source.unixPid) {
        std::string stat;
        if (!ReadSmallFile(L"Z:\\proc\\" + std::to_wstring(source.unixPid) + L"\\stat", stat)) Fail("read /proc stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) Fail("parse /proc stat");
        // After the name come fields 3 (state) onwards; utime and stime are 14 and 15.
        std::vector<std::string> fields;
        size_t at = close + 1;
        while (fields.size() < 13) {
            at = stat.find_first_not_of(' ', at);
            if (at == std::string::npos) Fail("parse /proc stat");
            size_t end = stat.find(' ', at);
            fields.push_back(stat.substr(at, end - at));
            at = end;
        }
        unsigned long long ticks = std::strtoull(fields[14 - 3].c_str(), nullptr, 10) +
                                   std::strtoull(fields[15 - 3].c_str(), nullptr, 10);
        return ticks * 100000ull;  // USER_HZ is 100: a tick is 10 ms
    }
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(t.pi.hProcess, &created, &ended, &kernel, &user)) Fail("GetProcessTimes");
    auto value = [](const FILETIME& f) { return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return value(kernel) + value(user);
}

// Every window of a process, top-level ones and all inside them.
struct Census {
    DWORD pid;
    std::vector<HWND> windows;
};

BOOL CALLBACK CountChild(HWND window, LPARAM lp) {
    reinterpret_cast<Census*>(lp)->windows.push_back(window);
    return TRUE;
}

BOOL CALLBACK CountTop(HWND window, LPARAM lp) {
    auto* c = reinterpret_cast<Census*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid != c->pid) return TRUE;
    c->windows.push_back(window);
    ::EnumChildWindows(window, CountChild, lp);  // every descendant
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD pid) {
    Census c{pid, {}};
    ::EnumWindows(CountTop, reinterpret_cast<LPARAM>(&c));
    return c.windows;
}

std::string ClassOf(HWND window) {
    wchar_t cls[64] = L"";
    ::GetClassNameW(window, cls, 64);
    return Narrow(cls);
}

// How many windows of each class it has, and how many tips its tooltips hold.
void PrintCensus(const Target& t) {
    std::vector<HWND> windows = WindowsOf(t.pi.dwProcessId);
    std::map<std::string, int> classes;
    unsigned long tips = 0;
    for (HWND w : windows) {
        std::string cls = ClassOf(w);
        ++classes[cls];
        DWORD_PTR count = 0;
        if (!lstrcmpiA(cls.c_str(), "tooltips_class32") &&
            ::SendMessageTimeoutW(w, TTM_GETTOOLCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count))
            tips += static_cast<unsigned long>(count);
    }
    std::string list;
    for (const auto& entry : classes)
        list += (list.empty() ? "" : ", ") + entry.first + " " + std::to_string(entry.second);
    std::printf("shown_windows=%lu\nshown_classes=%s\nshown_tips=%lu\n", static_cast<unsigned long>(windows.size()),
                list.c_str(), tips);
}

void PrintView(const Target& t) {
    for (HWND w : WindowsOf(t.pi.dwProcessId)) {
        RECT r{};
        ::GetWindowRect(w, &r);
        wchar_t text[80] = L"";
        ::GetWindowTextW(w, text, 80);
        HWND parent = ::GetAncestor(w, GA_PARENT);
        std::printf("window=%p parent=%p class=%s rect=%ld,%ld,%ldx%ld style=%08lx visible=%d text=%s\n",
                    static_cast<void*>(w), static_cast<void*>(parent), ClassOf(w).c_str(), r.left, r.top,
                    r.right - r.left, r.bottom - r.top, static_cast<unsigned long>(::GetWindowLongW(w, GWL_STYLE)),
                    ::IsWindowVisible(w) ? 1 : 0, Narrow(text).c_str());
    }
}

BOOL CALLBACK CloseOne(HWND window, LPARAM pid) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(pid)) ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Asks its windows to close; ends it if that does not do within a few seconds.
void Close(Target& t) {
    const char* how = "closed";
    if (!Exited(t)) {
        const double asked = Seconds();
        ::EnumWindows(CloseOne, static_cast<LPARAM>(t.pi.dwProcessId));
        if (::WaitForSingleObject(t.pi.hProcess, 5000) != WAIT_OBJECT_0) {
            ::TerminateProcess(t.pi.hProcess, 1);
            ::WaitForSingleObject(t.pi.hProcess, 5000);
            how = "terminated";
        } else {
            std::printf("quit_ms=%.3f\n", (Seconds() - asked) * 1000.0);
        }
    } else {
        how = "exited_early";
    }
    std::printf("end=%s\n", how);
    ::CloseHandle(t.pi.hThread);
    ::CloseHandle(t.pi.hProcess);
}

void PrintMemory(const char* prefix, const Memory& m) {
    std::printf("%s_private_kib=%lu\n%s_ws_kib=%lu\nprivate_source=%s\n", prefix,
                static_cast<unsigned long>(m.privateBytes / 1024), prefix,
                static_cast<unsigned long>(m.workingSet / 1024), m.privateSource);
}

int StartUp(double timeout, const std::vector<std::wstring>& command, bool listView) {
    double t0 = Seconds();
    Target t = Start(command);
    double shown = -1;
    WindowSearch window{};
    while (Seconds() - t0 < timeout) {
        if ((window = FindWindowOf(t.pi.dwProcessId, true)).found) {
            shown = Seconds();
            break;
        }
        if (Exited(t)) break;
        ::Sleep(1);
    }
    if (shown < 0) {
        std::printf("error=%s\n", Exited(t) ? "exited before showing a window" : "no visible window in time");
        Close(t);
        return 3;
    }
    std::printf("startup_ms=%.3f\n", (shown - t0) * 1000.0);
    wchar_t cls[64] = L"";
    RECT r{};
    ::GetClassNameW(window.found, cls, 64);
    ::GetWindowRect(window.found, &r);
    std::printf("shown_window=%ls %ldx%ld\n", cls, r.right - r.left, r.bottom - r.top);
    ::Sleep(1000);
    PrintMemory("shown", MemoryOf(t));
    PrintCensus(t);
    if (listView) PrintView(t);
    Close(t);
    return 0;
}

// Posts `count` ticks to the timer, in batches the queue can hold, each batch
// taken before the next is sent.
LONG PostTicks(ProbeShared* shared, LONG count) {
    HWND window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(shared->timerWindow));
    WPARAM id = static_cast<WPARAM>(shared->timerId);
    const LONG batch = 200;
    LONG posted = 0;
    while (posted < count) {
        LONG n = count - posted < batch ? count - posted : batch;
        LONG target = shared->ticksSeen + n;
        for (LONG i = 0; i < n; ++i)
            if (!::PostMessageW(window, WM_TIMER, id, 0)) Fail("PostMessage");
        posted += n;
        double t0 = Seconds();
        while (shared->ticksSeen < target) {
            if (Seconds() - t0 > 30) Fail("posted ticks not taken");
            ::Sleep(1);
        }
    }
    return posted;
}

int Armed(const std::wstring& cls, double idle, LONG ticks, const std::vector<std::wstring>& command) {
    HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(ProbeShared),
                                          VELMORA_PROBE_MAPPING);
    if (!mapping) Fail("CreateFileMapping");
    auto* shared = static_cast<ProbeShared*>(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeShared)));
    if (!shared) Fail("MapViewOfFile");
    ZeroMemory(shared, sizeof *shared);
    lstrcpynW(shared->timerClass, cls.c_str(), 64);

    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring hookPath = self;
    hookPath = hookPath.substr(0, hookPath.find_last_of(L"\\/") + 1) + L"ProbeHook.dll";
    HMODULE hook = ::LoadLibraryW(hookPath.c_str());
    if (!hook) Fail("LoadLibrary ProbeHook.dll");
    auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(::GetProcAddress(hook, "ProbeGetMessage")));
    if (!proc) Fail("GetProcAddress ProbeGetMessage");

    Target t = Start(command);
    // The hook goes on the thread that made the program's first window.
    double t0 = Seconds();
    WindowSearch first{};
    while (!(first = FindWindowOf(t.pi.dwProcessId, false)).found) {
        if (Exited(t) || Seconds() - t0 > 30) {
            std::printf("error=no window\n");
            Close(t);
            return 3;
        }
        ::Sleep(5);
    }
    HHOOK hhook = ::SetWindowsHookExW(WH_GETMESSAGE, proc, hook, first.thread);
    if (!hhook) Fail("SetWindowsHookEx");
    ::PostMessageW(first.found, WM_NULL, 0, 0);

    t0 = Seconds();
    while (!shared->timerWindow) {
        if (Exited(t) || Seconds() - t0 > 30) {
            std::printf("error=no tick of a %ls timer seen\n", cls.c_str());
            Close(t);
            return 3;
        }
        ::Sleep(5);
    }
    std::printf("timer_window=0x%lx\ntimer_id=0x%lx\n", static_cast<unsigned long>(shared->timerWindow),
                static_cast<unsigned long>(shared->timerId));

    ::Sleep(1000);  // settled: the first ticks are behind it
    PrintMemory("armed", MemoryOf(t));

    CpuSource source;
    if (UnderWine()) {
        source.unixPid = UnixPidOf(command[0]);
        if (!source.unixPid) Fail("no single Linux process runs the target");
        ULONGLONG ns;
        source.schedstat = ScheduledNs(source.unixPid, ns);
        std::printf("cpu_source=/proc/%lu/%s\n", static_cast<unsigned long>(source.unixPid),
                    source.schedstat ? "task/*/schedstat" : "stat");
    } else {
        std::printf("cpu_source=GetProcessTimes\n");
    }
    LONG seenBefore = shared->ticksSeen;
    ULONGLONG cpu0 = CpuOf(t, source);
    double i0 = Seconds();
    ::Sleep(static_cast<DWORD>(idle * 1000));
    ULONGLONG cpu1 = CpuOf(t, source);
    double i1 = Seconds();
    std::printf("idle_s=%.3f\nidle_cpu_ms=%.3f\nidle_ticks=%ld\n", i1 - i0, (cpu1 - cpu0) / 10000.0,
                static_cast<long>(shared->ticksSeen - seenBefore));

    LONG posted = PostTicks(shared, ticks);
    ::Sleep(500);
    PrintMemory("hour1", MemoryOf(t));
    posted += PostTicks(shared, ticks);
    ::Sleep(500);
    PrintMemory("hour2", MemoryOf(t));
    std::printf("ticks_posted=%ld\nticks_seen=%ld\n", static_cast<long>(posted), static_cast<long>(shared->ticksSeen));
    std::printf("still_running=%d\n", Exited(t) ? 0 : 1);

    Close(t);
    ::UnhookWindowsHookEx(hhook);
    return 0;
}

}  // namespace

int main() {
    ::QueryPerformanceFrequency(&g_frequency);
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::wstring> args(argv, argv + argc);
    int rc = 2;
    if (argc >= 4 && args[1] == L"start") {
        rc = StartUp(_wtof(args[2].c_str()), std::vector<std::wstring>(args.begin() + 3, args.end()), false);
    } else if (argc >= 4 && args[1] == L"view") {
        rc = StartUp(_wtof(args[2].c_str()), std::vector<std::wstring>(args.begin() + 3, args.end()), true);
    } else if (argc >= 6 && args[1] == L"armed") {
        rc = Armed(args[2], _wtof(args[3].c_str()), _wtol(args[4].c_str()),
                   std::vector<std::wstring>(args.begin() + 5, args.end()));
    } else {
        std::printf("error=usage: Probe start|view TIMEOUT_S EXE [ARGS...] | Probe armed CLASS IDLE_S TICKS EXE [ARGS...]\n");
    }
    std::fflush(stdout);
    return rc;
}
