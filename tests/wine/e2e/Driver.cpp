/*
 * Drives the program under test on a Wine desktop: starts it, works its windows and menus by
 * messages and key presses, and judges the result by files, registry, windows and pictures of the
 * screen. Checks end in Expect, which prints a line, counts a failure and hands the result back,
 * so a test goes on after a failed step. Waiting rests on WaitUntil, which polls a condition up to
 * a time limit. The recorders start this same executable again with another option and learn from
 * its log files what happened. Requests to the world outside Wine travel as files in the run
 * folder.
 */
#include "Layout.h"
#include "Driver.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <shellapi.h>
#include <shlobj.h>

namespace e2e {

// Must be filled before any AppFolder, recorder or outside request is made, since they build their
// paths from it.
Setup g_setup;

// ---- checks and output ----

namespace {
// Raised in Expect alone and never reset, so the count covers the whole run.
int failures = 0;

// Writes UTF-8 bytes itself, so the output depends neither on the console's code page nor on the C
// locale.
void Print(const std::wstring& line) {
    std::wstring text = line + L"\n";
    // The first call only measures. Passing the length instead of -1 keeps the terminating null
    // out of the count and so out of the output.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // Lines printed so far must survive if the driver is killed in the middle of a test.
    std::fflush(stdout);
}
}  // namespace

void Log(const std::wstring& line) { Print(L"  " + line); }

// Returns ok unchanged, so a caller can report and return in one statement.
bool Expect(bool ok, const std::wstring& what) {
    Print((ok ? L"ok    " : L"FAIL  ") + what);
    if (!ok) ++failures;
    return ok;
}

// The comparison is exact, case included. Both texts pass through Quoted, so a difference in line
// breaks shows up in the message.
bool ExpectEq(const std::wstring& actual, const std::wstring& expected, const std::wstring& what) {
    if (actual == expected) return Expect(true, what + L": " + Quoted(actual));
    return Expect(false, what + L": " + Quoted(actual) + L", expected " + Quoted(expected));
}

bool ExpectEq(long long actual, long long expected, const std::wstring& what) {
    if (actual == expected) return Expect(true, Fmt(L"%ls: %lld", what.c_str(), actual));
    return Expect(false, Fmt(L"%ls: %lld, expected %lld", what.c_str(), actual, expected));
}

int Failures() { return failures; }

// Text beyond 2047 characters is cut off. Wide strings have to be passed as c_str() with %ls,
// since a std::wstring cannot go through the variable arguments.
std::wstring Fmt(const wchar_t* format, ...) {
    wchar_t buffer[2048];
    va_list args;
    va_start(args, format);
    _vsnwprintf(buffer, 2047, format, args);
    va_end(args);
    // _vsnwprintf writes no terminator when the text fills the limit, so the last place is set by
    // hand.
    buffer[2047] = 0;
    return buffer;
}

// Keeps a text of several lines on one line of output: a line feed becomes a backslash and an n.
// Quotes and backslashes inside the text stay as they are, so the result is for reading, not for
// parsing back.
std::wstring Quoted(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else
            out += c;
    }
    return out + L"\"";
}

// Tests before the first sleep, so a condition that already holds costs no waiting. The test may
// run many times and must bear repeating. Its own running time comes on top of the limit.
bool WaitUntil(const std::function<bool()>& test, DWORD timeoutMs, DWORD stepMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (test()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms. The extra test at the deadline catches a change that came while the one
        // before was running.
        if (GetTickCount() - start >= timeoutMs) return test();
        Sleep(stepMs);
    }
}

void Pause(DWORD ms) { Sleep(ms); }

// ---- paths and files ----

std::wstring DosPath(const std::wstring& path) {
    // Anything without a leading slash is returned untouched, so a path that is already a Windows
    // path may be passed too.
    if (path.empty() || path[0] != L'/') return path;
    using ToDos = WCHAR* (*)(LPCSTR);
    // Looked up at run time because only Wine's kernel32 has this function; linking to it would
    // tie the driver to Wine.
    auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    int n = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string unixPath(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, &unixPath[0], n, nullptr, nullptr);
    if (toDos) {
        if (WCHAR* dos = toDos(unixPath.c_str())) {
            std::wstring out = dos;
            // Wine allocates the answer on the process heap and leaves it to the caller to free,
            // so it is copied first.
            HeapFree(GetProcessHeap(), 0, dos);
            return out;
        }
    }
    // Without an answer from Wine this relies on its usual Z: drive for the root: /tmp/run becomes
    // Z:\tmp\run.
    std::wstring out = L"Z:" + path;
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}

// An empty folder gives the bare name, which stays relative to the current folder. Only a trailing
// backslash counts as a separator, not a slash.
std::wstring JoinPath(const std::wstring& dir, const std::wstring& name) {
    if (dir.empty() || dir.back() == L'\\') return dir + name;
    return dir + L"\\" + name;
}

// The recorders use this to start the driver's own executable a second time.
std::wstring OwnExe() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

// True for folders as well as files.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Replaces an existing file and shares it with nobody while writing. A short write counts as
// failure, though the partial file stays.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
    return ok && written == bytes.size();
}

// The wide sharing lets a file be read while another process still has it open for writing. A file
// that cannot be opened gives the same empty result as an empty one.
std::string ReadBytes(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(f);
    return bytes;
}

// Carries messages from the recorder processes to the driver, which reads the same file with
// ReadLines. With append access alone each write lands at the end, whatever the file held before.
// A file that cannot be opened is passed over silently.
void AppendLine(const std::wstring& path, const std::wstring& line) {
    HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    std::wstring text = line + L"\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], n, nullptr, nullptr);
    DWORD written;
    // The conversion with -1 counted the terminating null, which must stay out of the file: "end
    // 1" with its line feed converts to 7 bytes and 6 are written.
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size() - 1), &written, nullptr);
    // The process may be ended right after logging, so the line is pushed out before going on.
    FlushFileBuffers(f);
    CloseHandle(f);
}

// FALSE lets the copy overwrite an existing target.
bool CopyFileTo(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

// Collects all bytes before decoding, so a character of several bytes that straddles two chunks is
// not broken. Takes line feeds with or without a carriage return. A file that cannot be opened
// gives no lines, like an empty one.
std::vector<std::wstring> ReadLines(const std::wstring& path, UINT codePage) {
    std::vector<std::wstring> lines;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return lines;
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(f);
    std::wstring text;
    // MultiByteToWideChar treats a length of zero as an error, so an empty file skips the
    // conversion.
    if (!bytes.empty()) {
        int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        text.resize(n);
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
    }
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\n') {
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a line feed still counts, but a final line feed adds no empty line:
    // "a\n" gives one line, "a\n\nb" gives three.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
    // The size is compared first, because the subtraction would wrap around for a tail longer than
    // the text.
    return text.size() >= tail.size() && SameNoCase(text.substr(text.size() - tail.size()), tail);
}

// Takes copies because both are lowered in place. An empty part is found in every text.
bool ContainsNoCase(std::wstring text, std::wstring part) {
    if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    if (!part.empty()) CharLowerBuffW(&part[0], static_cast<DWORD>(part.size()));
    return text.find(part) != std::wstring::npos;
}

// Ordinal comparison does not depend on the user's language, which suits file and class names.
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Compares the value last, so entries that repeat a key still sort the same way on both sides of
// ExpectIni.
bool IniEntry::operator<(const IniEntry& o) const {
    if (section != o.section) return section < o.section;
    if (key != o.key) return key < o.key;
    return value < o.value;
}

bool IniEntry::operator==(const IniEntry& o) const {
    return section == o.section && key == o.key && value == o.value;
}

// Keeps the file's order and its repeated keys, which an ini function of the system would hide.
// Entries before the first heading get an empty section. No line is treated as a comment.
std::vector<IniEntry> ReadIni(const std::wstring& path) {
    std::vector<IniEntry> entries;
    std::wstring section;
    for (std::wstring line : ReadLines(path)) {
        while (!line.empty() && (line.back() == L' ' || line.back() == L'\t')) line.pop_back();
        if (line.empty()) continue;
        if (line.front() == L'[' && line.back() == L']') {
            // "[Main]" has 6 characters, so substr(1, 4) leaves "Main".
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // Splits at the first equals sign: "a=b=c" gives key "a" and value "b=c". Blanks around
        // the sign stay part of key and value. A line without the sign is kept with a marker as
        // its value, so it shows up in a comparison instead of vanishing.
        std::size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
            entries.push_back({section, line, L"<no '='>"});
        else
            entries.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
    }
    return entries;
}

// Order in the file does not matter, but the number of repeated entries does. A missing file reads
// as no entries and so matches an empty expectation.
bool ExpectIni(const std::wstring& path, std::vector<IniEntry> expected, const std::wstring& what) {
    std::vector<IniEntry> actual = ReadIni(path);
    auto describe = [](const std::vector<IniEntry>& list) {
        std::wstring s;
        for (const IniEntry& e : list) s += L"[" + e.section + L"]" + e.key + L"=" + e.value + L" ";
        return s.empty() ? std::wstring(L"(nothing)") : s;
    };
    // Taken before the sort, so the message shows the entries as they stand in the file.
    std::wstring shown = describe(actual);
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    if (actual == expected) return Expect(true, what + L": " + shown);
    return Expect(false, what + L": " + shown + L" expected " + describe(expected));
}

// ---- folders ----

namespace {
// Ignores single failures; whatever could not be removed comes to light when AppFolder creates the
// folder again.
void DeleteTree(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(JoinPath(dir, L"*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // Following ".." would climb out and delete the parent folder. In this loop continue
            // still goes through FindNextFileW, so the search moves on.
            if (name == L"." || name == L"..") continue;
            std::wstring path = JoinPath(dir, name);
            // Read-only files refuse deletion, so the attribute is cleared first. The folder test
            // below still uses the attributes found before this change.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &found));
        // An open search can keep the folder in use, so it is closed before RemoveDirectoryW.
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}
}  // namespace

AppFolder::AppFolder(const std::wstring& name) {
    // Fails harmlessly when the run folder is already there. Only its last level is created, so
    // the parent must exist.
    CreateDirectoryW(g_setup.runDir.c_str(), nullptr);
    // A ready-made folder is used as it stands: nothing is deleted or copied, only the presence of
    // the executable is checked. It replaces the name "app" alone; other names still get a fresh
    // folder.
    if (!g_setup.appFolder.empty() && name == L"app") {
        dir_ = g_setup.appFolder;
        Expect(FileExists(Exe()), L"the folder " + dir_ + L" holds Velmora.exe");
        return;
    }
    dir_ = JoinPath(g_setup.runDir, name);
    DeleteTree(dir_);
    // CreateDirectoryW fails on an existing folder, so remains that DeleteTree could not remove
    // fail this check, and nothing is copied over them.
    Expect(CreateDirectoryW(dir_.c_str(), nullptr) && CopyFileTo(g_setup.velmoraExe, Exe()),
           L"fresh folder " + dir_ + L" with a copy of " + g_setup.velmoraExe);
}

// ---- windows ----

HWND MakeListeningWindow(const wchar_t* className, WNDPROC proc, DWORD exStyle, const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    // A second call with the same class name fails here without harm; the window then uses the
    // class, and the procedure, of the first call.
    RegisterClassW(&wc);
    // Never shown, but a real top-level window and not a message-only one, so broadcasts such as
    // the end of the session reach it.
    return CreateWindowExW(exStyle, className, title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = L"";
    if (hwnd) GetClassNameW(hwnd, name, 256);
    return name;
}

// Sends the messages itself because GetWindowTextW does not fetch the text of a control in another
// process. The time limits keep a hung program from hanging the test. The two markers in angle
// brackets tell a missing or silent window from an empty text.
std::wstring TextOf(HWND hwnd) {
    if (!hwnd) return L"<no window>";
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"<no answer>";
    // WM_GETTEXT counts the terminating null in the size it is given: "Save" needs 5 places.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG, 5000,
                             &got))
        return L"<no answer>";
    // The text may change between the two messages, so the smaller count wins. This also cuts off
    // the null.
    text.resize(std::min<std::size_t>(got, length));
    return text;
}

// True only if the window answered in time and also accepted the text.
bool SetText(HWND hwnd, const std::wstring& text) {
    DWORD_PTR result = 0;
    return hwnd && SendMessageTimeoutW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                       5000, &result) &&
           result;
}

// Gives 0 for a window that no longer exists.
DWORD ProcessOf(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

namespace {
// EnumWindows passes a single value to its callback, so the wanted process and the result list
// travel together.
struct Collect {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp) {
    auto* c = reinterpret_cast<Collect*>(lp);
    if (ProcessOf(hwnd) == c->pid) c->found.push_back(hwnd);
    // FALSE would end the enumeration at this window.
    return TRUE;
}
}  // namespace

// Hidden windows are included; callers that care check visibility themselves.
std::vector<HWND> TopWindows(DWORD pid) {
    Collect collect{pid, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collect));
    return collect.found;
}

HWND FindTop(DWORD pid, const std::wstring& cls) {
    // A window that vanishes during the enumeration reports process 0, so a search for 0 could
    // match it.
    if (!pid) return nullptr;
    for (HWND h : TopWindows(pid))
        if (ClassOf(h) == cls) return h;
    return nullptr;
}

// Lists direct children only, from the top of the z-order down; controls nested deeper need
// another call.
std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> list;
    for (HWND c = parent ? GetWindow(parent, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
    return list;
}

RECT PlaceIn(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    // The rectangle is mapped as two points, from screen to client coordinates. A child at 110,220
    // on the screen, in a parent whose client area starts at 100,200, comes out at 10,20.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Posted, because a click that opens a modal box would hold a sent message until the box closes.
// True means only that the click was queued.
bool Click(HWND button) { return button && PostMessageW(button, BM_CLICK, 0, 0); }

// Queues press and release as the keyboard would deliver them. The key state of the system does
// not change, so a program that asks GetKeyState will not see Alt held down.
bool PostKey(HWND target, UINT vk, bool alt) {
    if (!target) return false;
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    LPARAM context = alt ? (1 << 29) : 0;
    UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN, up = alt ? WM_SYSKEYUP : WM_KEYUP;
    // Bit 30 says the key was down before, bit 31 that it is being released. For Enter, scan code
    // 0x1C, the press carries 0x001C0001 and the release 0xC01C0001.
    return PostMessageW(target, down, vk, 1 | scan | context) &&
           PostMessageW(target, up, vk, 1 | scan | context | (1u << 30) | (1u << 31));
}

// A box in the third, undetermined state counts as not checked, and so does one that does not
// answer.
bool IsChecked(HWND button) {
    DWORD_PTR state = 0;
    return button && SendMessageTimeoutW(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state) &&
           state == BST_CHECKED;
}

// The answer to WM_NULL shows that the window's thread is taking messages again. Sent messages
// overtake posted ones, so the sleep leaves time for posted work and painting.
void Settle(HWND hwnd, DWORD ms) {
    DWORD_PTR ignored;
    if (hwnd) SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    Sleep(ms);
}

// The pointer leads into this box's own list and is good only while the box lives and its buttons
// stay unchanged.
const Box::Button* Box::ById(int id) const {
    for (const Button& b : buttons)
        if (b.id == id) return &b;
    return nullptr;
}

Box FindBox(DWORD pid) {
    Box box;
    for (HWND h : TopWindows(pid)) {
        // "#32770" is the system's class for dialogs, message boxes among them.
        if (ClassOf(h) != L"#32770" || !IsWindowVisible(h)) continue;
        box.hwnd = h;
        box.caption = TextOf(h);
        for (HWND c : ChildrenOf(h)) {
            std::wstring cls = ClassOf(c);
            // The icon of a message box is a Static control too and is left out by its style. If
            // several texts remain, the last one that is not empty is kept.
            if (SameNoCase(cls, L"Button"))
                box.buttons.push_back({c, GetDlgCtrlID(c), TextOf(c)});
            else if (SameNoCase(cls, L"Static") && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
                if (std::wstring text = TextOf(c); !text.empty()) box.text = text;
        }
        // Only the first visible dialog is described.
        break;
    }
    return box;
}

Box WaitBox(DWORD pid, DWORD timeoutMs) {
    Box box;
    WaitUntil(
        [&] {
            box = FindBox(pid);
            // The frame can be visible before its buttons exist, so a box without buttons is not
            // yet taken. After a timeout the last look is returned, so the caller has to check its
            // hwnd.
            return box.hwnd && !box.buttons.empty();
        },
        timeoutMs);
    return box;
}

// ---- the program under test ----

Velmora::~Velmora() {
    if (Running()) {
        Log(L"Velmora still running at the end: terminated");
        // Closing the handles below would not end the process.
        Kill();
    }
    if (pi_.hProcess) CloseHandle(pi_.hProcess);
    if (pi_.hThread) CloseHandle(pi_.hThread);
}

namespace {
// Everything the driver starts ends with it, even when the driver is killed.
HANDLE KillOnCloseJob() {
    // Created on first use and never closed here. Windows closes the handle when the driver ends,
    // and that is what sets off the limit.
    static HANDLE job = [] {
        HANDLE j = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (j) SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return j;
    }();
    return job;
}
}  // namespace

bool StartProcess(const std::wstring& exe, std::wstring command, const wchar_t* dir, PROCESS_INFORMATION& pi) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Started suspended, so the process is in the job before it can run or start children of its
    // own. The command is a copy because CreateProcessW may write into it. On success both handles
    // in pi belong to the caller.
    if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, dir, &si, &pi))
        return false;
    if (HANDLE job = KillOnCloseJob()) AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);
    return true;
}

bool Velmora::Start(const std::wstring& args) {
    // The quotes keep a path with spaces together as one argument. The arguments are added as
    // given, so the caller quotes its own.
    std::wstring command = L"\"" + folder_.Exe() + L"\"";
    if (!args.empty()) command += L" " + args;
    // Started from somewhere else, as from the Startup folder: the program
    // must find its files beside itself, not in the current folder.
    bool ok = StartProcess(folder_.Exe(), command, g_setup.runDir.c_str(), pi_);
    return Expect(ok, L"started " + command);
}

// A wait of 0 ms only looks. Asking for the exit code instead could not tell a running process
// from one that ended with 259.
bool Velmora::Running() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

// -1 means not started or still running at the limit. The wide return type keeps it apart from an
// exit code of 0xFFFFFFFF, which comes out as 4294967295.
long long Velmora::WaitExit(DWORD timeoutMs) {
    if (!pi_.hProcess || WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

void Velmora::Kill() {
    if (!Running()) return;
    TerminateProcess(pi_.hProcess, 99);
    // TerminateProcess returns before the process is gone, and its files stay in use until then.
    WaitForSingleObject(pi_.hProcess, 10000);
}

HWND Velmora::WaitForm(DWORD timeoutMs) {
    HWND form = nullptr;
    bool came = WaitUntil(
        [&] {
            form = Form();
            return form && IsWindowVisible(form) && App();
        },
        timeoutMs);
    // Whole seconds only: 2500 ms is printed as 2 s.
    if (!Expect(came, Fmt(L"the window (class VelmoraForm) came within %lu s", timeoutMs / 1000))) return nullptr;
    Settle(form, 200);
    return form;
}

bool Velmora::FormShown() const { return IsWindowVisible(Form()) != FALSE; }

bool Velmora::TaskbarButtonShown() const { return IsWindowVisible(App()) != FALSE; }

// The namespace is needed: plain IconShown would find this member and not the function for any
// window.
bool Velmora::IconShown() const { return e2e::IconShown(Form()); }

bool IconShown(HWND owner) {
    // Changing nothing: the shell says whether it has an icon of this window.
    if (!owner) return false;
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = owner;
    data.uID = 1;
    // With no flags set, the modification changes nothing, and it fails if the shell has no icon
    // under this window and number. The number 1 is also what IconMenu::Open sends as the icon's
    // id.
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// A missing control is counted as a failure here, so callers only need to stop on null.
HWND Velmora::Control(const char* name) const {
    HWND hwnd = FindControl(Form(), name);
    if (!hwnd) Expect(false, L"control " + Designed(name) + L" found in the window");
    return hwnd;
}

bool Velmora::SelectPage(int index) const {
    HWND tabs = Control("PageControl1");
    if (!tabs) return false;
    DWORD_PTR ignored;
    // TCM_SETCURFOCUS tells the parent of the change as a click does, so the program switches its
    // page. TCM_SETCURSEL would move the tab without that notice.
    SendMessageTimeoutW(tabs, TCM_SETCURFOCUS, index, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    // The index is looked up among the TabSheet rows in table order, so that order must match the
    // tabs. Pages count from 0 here and from 1 in the message.
    DesignedTable table = DesignedControls();
    std::vector<const char*> sheets;
    for (std::size_t i = 0; i < table.count; ++i)
        if (table.rows[i].kind == ControlKind::TabSheet) sheets.push_back(table.rows[i].name);
    if (index < 0 || index >= static_cast<int>(sheets.size())) return false;
    HWND sheet = Control(sheets[index]);
    bool shown = WaitUntil([&] { return IsWindowVisible(sheet) != FALSE; }, 3000);
    return Expect(shown, Fmt(L"page %d shown", index + 1));
}

// ---- menus, read from the screen ----

MenuReading ReadMenuWindow(HWND menu) { return ReadMenu(CaptureMenu(menu)); }

MenuReading ReadMenu(const Picture& picture) {
    MenuReading reading = ReadMenuPicture(picture);
    // Trouble with the picture as a whole is a failure; letters that could not be read are only
    // logged, once for each reading.
    if (!reading.trouble.empty()) Expect(false, L"menu read from the screen: " + reading.trouble);
    for (const MenuItem& item : reading.items)
        if (item.text.find(L'?') != std::wstring::npos) {
            Log(L"menu picture with unread letters: " + reading.details);
            break;
        }
    return reading;
}

// Walks down from wherever the highlight stands, reads the screen again after each press and
// presses Enter only once the wanted item is seen lit.
bool ChooseInMenu(HWND menu, const std::wstring& text) {
    Picture picture = CaptureMenu(menu);
    std::vector<MenuItem> items = ReadMenuPicture(picture).items;
    // The item count stands for "not found". Of several items with the same text the last is
    // taken.
    std::size_t want = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].separator && items[i].text == text) want = i;
    if (want == items.size()) return Expect(false, L"the menu has " + text + L": " + DescribeMenu(items));
    // Allows a full round with some to spare: 5 items give 7 looks, enough to wrap from the last
    // item to the first.
    for (std::size_t step = 0; step <= items.size() + 1; ++step) {
        // The list is read anew after every press, so both its length and the text are checked
        // again before Enter.
        if (want < items.size() && items[want].highlighted && items[want].text == text) {
            PostKey(menu, VK_RETURN);
            bool closed = WaitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 3000);
            return Expect(closed, L"chose " + text + L" in the menu");
        }
        PostKey(menu, VK_DOWN);
        // Every press moves the highlight: wait for it to show before looking.
        picture = WaitMenuChange(menu, picture);
        if (picture.pixels.empty()) return Expect(false, L"the menu changed on the down arrow");
        items = ReadMenuPicture(picture).items;
    }
    return Expect(false, L"reached " + text + L" with the arrow keys: " + DescribeMenu(items));
}

IconMenu::~IconMenu() {
    // A menu left open would hold the program in its menu loop. Choose and Close clear menu_, so
    // nothing happens after them.
    if (menu_ && IsWindow(menu_) && IsWindowVisible(menu_)) Close();
}

// The message is posted because the program may stay in its handler until the menu closes, and a
// sent message would wait that long.
bool IconMenu::Open(DWORD timeoutMs) {
    HWND form = app_.Form();
    menu_ = nullptr;
    if (!form) return Expect(false, L"icon menu: no window to send the icon's message to");
    // What the shell sends when the icon is clicked with the right button:
    // the icon's callback message (WM_USER + 1) with the mouse message.
    PostMessageW(form, WM_USER + 1, 1, WM_RBUTTONDOWN);
    // Reading it waits until it is drawn.
    menu_ = WaitMenuWindow(app_.Pid(), timeoutMs);
    return Expect(menu_ != nullptr, L"icon menu opened");
}

std::vector<MenuItem> IconMenu::Items() { return ReadMenuWindow(menu_).items; }

bool IconMenu::Choose(const std::wstring& text) {
    bool chosen = ChooseInMenu(menu_, text);
    // Cleared after a failed choice too, so the menu has to be opened again before any further
    // use.
    menu_ = nullptr;
    return chosen;
}

void IconMenu::Close() {
    if (!menu_) return;
    PostKey(menu_, VK_ESCAPE);
    HWND menu = menu_;
    WaitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 3000);
    menu_ = nullptr;
}

RECT IconMenu::Rect() const { return WindowRect(menu_); }

bool ChooseInIconMenu(const Velmora& app, const std::wstring& text) {
    IconMenu menu(app);
    return menu.Open() && menu.Choose(text);
}

std::vector<MenuItem> ReadIconMenu(const Velmora& app) {
    IconMenu menu(app);
    // An empty list here means the menu did not come; Open has already counted the failure.
    if (!menu.Open()) return {};
    std::vector<MenuItem> items = menu.Items();
    menu.Close();
    return items;
}

// Gives one line such as "Open | ---- | Exit (grey)". The mark for the highlight is left out
// unless asked for, so that two readings compare equal wherever it stands.
std::wstring DescribeMenu(const std::vector<MenuItem>& items, bool withHighlight) {
    std::wstring s;
    for (const MenuItem& i : items) {
        if (!s.empty()) s += L" | ";
        s += i.separator ? std::wstring(L"----")
                         : i.text + (i.grey ? L" (grey)" : L"") + (withHighlight && i.highlighted ? L" (lit)" : L"");
    }
    return s;
}

HWND WaitMenuWindow(DWORD pid, DWORD timeoutMs) {
    HWND menu = nullptr;
    bool shown = WaitUntil(
        [&] {
            // "#32768" is the system's class for popup menus.
            menu = FindTop(pid, L"#32768");
            return menu && IsWindowVisible(menu);
        },
        timeoutMs);
    // After a timeout menu may still hold a hidden window, which must not be handed out.
    return shown ? menu : nullptr;
}

// ---- the end of the session ----

namespace {
// Numbers the logs, so several recorders in one run do not share a file.
int recorderCount = 0;
// A window procedure gets no argument of ours, so the path is kept here. It is set in the
// recorder's own process.
std::wstring recorderLog;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_QUERYENDSESSION) {
        AppendLine(recorderLog, Fmt(L"query %ld", static_cast<long>(lp)));
        return TRUE;  // never stand in the way
    }
    if (msg == WM_ENDSESSION) {
        // "end 1" means the session really ends, "end 0" that the ending was called off.
        AppendLine(recorderLog, Fmt(L"end %u", static_cast<unsigned>(wp)));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

// The main loop of the second process; it runs until a quit message arrives or it is terminated.
int RunRecorder(const std::wstring& logPath) {
    recorderLog = logPath;
    HWND hwnd = MakeListeningWindow(L"VelmoraE2ESessionRecorder", RecorderProc, 0, L"session recorder");
    if (!hwnd) return 1;
    // Written only once the window exists: SessionRecorder takes this line as the sign that no
    // event can be missed.
    AppendLine(recorderLog, L"ready");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

SessionRecorder::SessionRecorder() {
    log_ = JoinPath(g_setup.runDir, Fmt(L"session-%d.log", ++recorderCount));
    // A "ready" left from an earlier run would be taken for the new process's.
    DeleteFileW(log_.c_str());
    std::wstring command = L"\"" + OwnExe() + L"\" --record-session \"" + log_ + L"\"";
    ok_ = StartProcess(OwnExe(), command, nullptr, pi_) &&
          WaitUntil(
              [&] {
                  std::vector<std::wstring> lines = ReadLines(log_, CP_UTF8);
                  return !lines.empty() && lines.front() == L"ready";
              },
              10000);
    Expect(ok_, L"session recorder listening");
}

SessionRecorder::~SessionRecorder() {
    if (pi_.hProcess) {
        // The process has no reason to stop by itself if the session never ended.
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 0);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
}

std::vector<std::wstring> SessionRecorder::Events() const {
    std::vector<std::wstring> lines = ReadLines(log_, CP_UTF8);
    // The handshake is no event of the session. The log may be read while the recorder is still
    // writing it.
    if (!lines.empty() && lines.front() == L"ready") lines.erase(lines.begin());
    return lines;
}

bool SessionRecorder::Ended() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }

bool SessionRecorder::WaitEnd(DWORD timeoutMs) const {
    return WaitUntil(
        [&] {
            for (const std::wstring& e : Events())
                if (e.rfind(L"end", 0) == 0) return true;
            return false;
        },
        timeoutMs);
}

// Runs in a process that the shell starts through the command PageOpenRecorder registers; it notes
// what was opened and exits.
int RunOpenRecorder(const std::wstring& logPath, const std::wstring& opened) {
    AppendLine(logPath, opened);
    return 0;
}

// ---- the shell ----

std::wstring StartupFolder() {
    wchar_t dir[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, dir))) return L"";
    return dir;
}

namespace {
// The machine's classes: Wine's shell reads no per-user ones.
const wchar_t kPageClass[] = L"Software\\Classes\\VelmoraE2E.page";
const wchar_t kHtmlKey[] = L"Software\\Classes\\.html";
// The extension's key points to this name, and it must equal the last part of kPageClass or the
// shell will not find the command.
const wchar_t kPageClassName[] = L"VelmoraE2E.page";

bool SetDefault(const std::wstring& key, const std::wstring& value) {
    HKEY h;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // A null name means the key's default value. The size is in bytes and includes the terminating
    // null: "ab" takes 6.
    LONG rc = RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// A missing key, a value of another type and one too long for the buffer all give an empty text.
std::wstring GetDefault(const std::wstring& key) {
    wchar_t value[256] = L"";
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"";
    return value;
}
}  // namespace

PageOpenRecorder::PageOpenRecorder() : log_(JoinPath(g_setup.runDir, L"opened.log")) {
    DeleteFileW(log_.c_str());
    // Only where no page handler is registered: this Wine has none.
    std::wstring existing = GetDefault(kHtmlKey);
    // Our own name is accepted, so an entry left by a run that was killed is taken over and
    // cleaned up at the end. With a foreign handler the constructor leaves before writing
    // anything.
    if (!existing.empty() && existing != kPageClassName) {
        Expect(false, L"pages already open with " + existing + L": not replaced");
        return;
    }
    // The shell puts the opened page in place of %1; the quotes keep a path with spaces in one
    // argument.
    std::wstring command = L"\"" + OwnExe() + L"\" --record-open \"" + log_ + L"\" \"%1\"";
    ok_ = SetDefault(kHtmlKey, kPageClassName) &&
          SetDefault(std::wstring(kPageClass) + L"\\shell\\open\\command", command);
    Expect(ok_, L"pages open through a recorder of ours");
}

PageOpenRecorder::~PageOpenRecorder() {
    if (!ok_) return;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPageClass);
    // Removed only while it still names our class, so a handler registered in the meantime keeps
    // its entry.
    if (GetDefault(kHtmlKey) == kPageClassName) RegDeleteTreeW(HKEY_LOCAL_MACHINE, kHtmlKey);
}

// ---- help from outside Wine, and pictures ----

RECT WindowRect(HWND hwnd) {
    // Stays all zero for a null window.
    RECT r{};
    if (hwnd) GetWindowRect(hwnd, &r);
    return r;
}

std::wstring UnixPath(const std::wstring& path) {
    using ToUnix = char* (*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // The reverse of DosPath, but with no fallback: without Wine's function the result is empty.
    char* unixPath = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!unixPath) return L"";
    int n = MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, &out[0], n);
    // The converted length includes the null, which would otherwise end up in the middle of a
    // request line.
    out.resize(wcslen(out.c_str()));
    HeapFree(GetProcessHeap(), 0, unixPath);
    return out;
}

// One request at a time: the file "request" goes out, and the file "answer" is awaited for up to
// 30 s. Only a first line of exactly "ok" is success; a timeout and any other reply are both
// false.
bool AskOutside(const std::wstring& request) {
    std::wstring file = JoinPath(g_setup.runDir, L"request"), temp = file + L".tmp",
                 answer = JoinPath(g_setup.runDir, L"answer");
    // An answer left from before would be taken for the reply to this request.
    DeleteFileW(answer.c_str());
    std::wstring line = request + L"\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &bytes[0], n, nullptr, nullptr);
    bytes.resize(n - 1);
    // Renamed into place whole, so the script never reads half a line.
    bool sent = WriteBytes(temp, bytes) && MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
    bool answered = sent && WaitUntil([&] { return FileExists(answer); }, 30000, 100);
    std::vector<std::wstring> reply = ReadLines(answer);
    DeleteFileW(answer.c_str());
    return answered && !reply.empty() && reply.front() == L"ok";
}

bool Protect(const std::wstring& path, bool on) {
    std::wstring unixPath = UnixPath(path);
    // The script outside knows only Unix paths, so a path that cannot be translated fails without
    // a request.
    return !unixPath.empty() && AskOutside((on ? L"protect " : L"unprotect ") + unixPath);
}

// Opens without creating or truncating, so the content stays as it is. A missing file counts as
// not writable.
bool WritableFromHere(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    CloseHandle(f);
    return true;
}

bool Screenshot(const std::wstring& name, RECT area) {
    const int margin = 6;
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // The margin is cut off at the edges of the screen: on 1024x768 an area from 0,0 to 300,200
    // becomes 306x206 at 0,0.
    RECT r{std::max<LONG>(0, area.left - margin), std::max<LONG>(0, area.top - margin),
           std::min<LONG>(w, area.right + margin), std::min<LONG>(h, area.bottom + margin)};
    bool taken = AskOutside(
        Fmt(L"shot %ls %ld %ld %ld %ld", name.c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top));
    return Expect(taken, Fmt(L"picture %ls.png (%ldx%ld at %ld,%ld)", name.c_str(), r.right - r.left,
                             r.bottom - r.top, r.left, r.top));
}

}  // namespace e2e
