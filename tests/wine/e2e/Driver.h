// Drives Velmora.exe from outside, as a user would: its run folder and
// settings file, its process, its windows and controls, its message boxes
// and icon menu, the end of the session, and pictures of what is on screen.
// Nothing of ours runs inside Velmora: what window messages cannot tell is
// read from its memory through the system (tab texts), measured in the same
// font made here (label texts), or read off the screen (its menu).
#pragma once
#include "MenuPixels.h"
#include "Shortcut.h"
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// ---- checks and output ----

void Log(const std::wstring& line);
bool Expect(bool ok, const std::wstring& what);
bool ExpectEq(const std::wstring& actual, const std::wstring& expected, const std::wstring& what);
bool ExpectEq(long long actual, long long expected, const std::wstring& what);
int Failures();
std::wstring Fmt(const wchar_t* format, ...);
std::wstring Quoted(const std::wstring& text);  // with line breaks shown as \n

// Polls until the test holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& test, DWORD timeoutMs, DWORD stepMs = 50);
void Pause(DWORD ms);

// ---- paths and files ----

std::wstring DosPath(const std::wstring& path);  // a Unix path as Wine names it
std::wstring JoinPath(const std::wstring& dir, const std::wstring& name);
std::wstring OwnExe();
bool FileExists(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);  // empty when it cannot be read
bool CopyFileTo(const std::wstring& from, const std::wstring& to);
// Adds a line to a UTF-8 file, flushed at once: how helper processes report.
void AppendLine(const std::wstring& path, const std::wstring& line);
std::vector<std::wstring> ReadLines(const std::wstring& path, UINT codePage = CP_ACP);
bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail);
bool SameNoCase(const std::wstring& a, const std::wstring& b);
bool ContainsNoCase(std::wstring text, std::wstring part);

struct IniEntry {
    std::wstring section, key, value;
    bool operator<(const IniEntry& o) const;
    bool operator==(const IniEntry& o) const;
};
// Every key of a settings file with its section, in file order.
std::vector<IniEntry> ReadIni(const std::wstring& path);
// Compares the whole file with the expected entries, whatever their order.
bool ExpectIni(const std::wstring& path, std::vector<IniEntry> expected, const std::wstring& what);

// ---- the scenario's folder ----

struct Setup {
    std::wstring velmoraExe;  // the built program
    std::wstring appFolder;   // or a folder already holding it (an unpacked release)
    std::wstring runDir;      // this scenario's own folder (made fresh)
    std::wstring helpPage;    // Velmora.html of the sources
    int dpi = 96;
};
extern Setup g_setup;

// Velmora's own folder: inside the run folder ("app", or another name for a
// second copy), emptied and given a fresh copy of the program on
// construction; or, when the setup names one, that folder as it stands, the
// way a user unpacked it.
class AppFolder {
public:
    explicit AppFolder(const std::wstring& name = L"app");
    const std::wstring& Dir() const { return dir_; }
    std::wstring Exe() const { return JoinPath(dir_, L"Velmora.exe"); }
    std::wstring Settings() const { return JoinPath(dir_, L"Velmora.ini"); }
    bool WriteSettings(const std::string& text) const { return WriteBytes(Settings(), text); }

private:
    std::wstring dir_;
};

// ---- processes of ours ----

// Starts a process in the driver's job: it ends with the driver.
bool StartProcess(const std::wstring& exe, std::wstring command, const wchar_t* dir, PROCESS_INFORMATION& pi);

// ---- windows ----

std::wstring ClassOf(HWND hwnd);
std::wstring TextOf(HWND hwnd);
bool SetText(HWND hwnd, const std::wstring& text);
DWORD ProcessOf(HWND hwnd);
std::vector<HWND> TopWindows(DWORD pid);
HWND FindTop(DWORD pid, const std::wstring& cls);
std::vector<HWND> ChildrenOf(HWND parent);
// The child's window rectangle in its parent's client coordinates.
RECT PlaceIn(HWND child, HWND parent);
// A 1x1 popup window of a class of its own, there to receive messages.
HWND MakeListeningWindow(const wchar_t* className, WNDPROC proc, DWORD exStyle, const wchar_t* title);
bool Click(HWND button);  // BM_CLICK, posted: a handler may open a modal box
bool PostKey(HWND target, UINT vk, bool alt = false);
bool IsChecked(HWND button);
// Gives the message queue time to drain and the screen time to be drawn.
void Settle(HWND hwnd, DWORD ms = 300);

// Whether the shell holds a notification-area icon of that window.
bool IconShown(HWND owner);

// A balloon the shell shows beside an icon: its window, the process that
// draws it (the shell's), its text and where it is on screen.
struct Balloon {
    HWND hwnd = nullptr;
    DWORD pid = 0;
    std::wstring text;
    RECT rect{};
};
std::vector<Balloon> ShownBalloons();
// The first balloon shown within the time; an empty one when none came.
Balloon WaitBalloon(DWORD timeoutMs);

// A message box (#32770) of a process: caption, text and buttons.
struct Box {
    HWND hwnd = nullptr;
    std::wstring caption, text;
    struct Button {
        HWND hwnd;
        int id;
        std::wstring text;
    };
    std::vector<Button> buttons;
    const Button* ById(int id) const;
};
Box FindBox(DWORD pid);
Box WaitBox(DWORD pid, DWORD timeoutMs);

// ---- the program under test ----

class Velmora {
public:
    explicit Velmora(const AppFolder& folder) : folder_(folder) {}
    ~Velmora();  // kills it when still running
    Velmora(const Velmora&) = delete;
    Velmora& operator=(const Velmora&) = delete;

    bool Start(const std::wstring& args = L"");
    DWORD Pid() const { return pi_.dwProcessId; }
    bool Running() const;
    // Waits for the end; the exit code, or -1 when still running.
    long long WaitExit(DWORD timeoutMs);
    void Kill();

    HWND WaitForm(DWORD timeoutMs = 15000);
    HWND Form() const { return FindTop(Pid(), L"VelmoraForm"); }
    HWND App() const { return FindTop(Pid(), L"VelmoraApplication"); }
    bool FormShown() const;
    bool TaskbarButtonShown() const;  // the application window carries it
    bool IconShown() const;           // the notification-area icon of the form

    // A control by its designed name; null (and a failed check) when missing.
    HWND Control(const char* name) const;
    std::wstring Text(const char* name) const { return TextOf(Control(name)); }
    bool Enabled(const char* name) const { return IsWindowEnabled(Control(name)) != FALSE; }
    bool Checked(const char* name) const { return IsChecked(Control(name)); }
    bool SelectPage(int index) const;

private:
    const AppFolder& folder_;
    PROCESS_INFORMATION pi_{};
};

// ---- menus, read from the screen (MenuPixels.h) ----

// The items of a shown popup menu window of any process, from its pixels;
// a failed check when the picture made no sense.
MenuReading ReadMenuWindow(HWND menu);
// The same from a picture of it already taken.
MenuReading ReadMenu(const Picture& picture);
// A shown popup menu window of that process, or null after the time.
HWND WaitMenuWindow(DWORD pid, DWORD timeoutMs);
// Walks to the item with the arrow keys until it shows highlighted, then
// presses Enter; true when the menu closed.
bool ChooseInMenu(HWND menu, const std::wstring& text);

class IconMenu {
public:
    explicit IconMenu(const Velmora& app) : app_(app) {}
    ~IconMenu();
    // Clicks the icon (its callback message to the form) and waits for the menu.
    bool Open(DWORD timeoutMs = 5000);
    HWND Window() const { return menu_; }
    std::vector<MenuItem> Items();
    // Walks to the item with the arrow keys and presses Enter.
    bool Choose(const std::wstring& text);
    void Close();  // Escape
    RECT Rect() const;

private:
    const Velmora& app_;
    HWND menu_ = nullptr;
};
// Opens the menu, reads it and closes it again.
std::vector<MenuItem> ReadIconMenu(const Velmora& app);
// Opens the menu and chooses the item.
bool ChooseInIconMenu(const Velmora& app, const std::wstring& text);
// "text (grey) | ---- | ...", with " (lit)" on the highlighted item if asked.
std::wstring DescribeMenu(const std::vector<MenuItem>& items, bool withHighlight = false);

// A popup menu of our own with items we know, shown by a process of ours
// (the driver started with --test-menu), to prove the menu reader on.
struct TestMenuEntry {
    std::wstring text;  // "-" for a separator
    bool grey = false;
};
class TestMenu {
public:
    TestMenu(const std::vector<TestMenuEntry>& entries, POINT at);
    ~TestMenu();
    // Waits for the menu window to be shown.
    bool Open(DWORD timeoutMs = 10000);
    HWND Window() const { return menu_; }
    // The item the menu last told its owner is selected (WM_MENUSELECT), -1 for none.
    int Selected() const;
    // Waits for a selection other than BEFORE; the new one.
    int WaitSelectedOtherThan(int before, DWORD timeoutMs = 3000) const;
    // The command TrackPopupMenu returned (the item's index + 1, 0 for none),
    // -1 while the menu is still open.
    int Chosen(DWORD timeoutMs) const;

private:
    std::vector<std::wstring> Events() const;
    std::wstring log_;
    PROCESS_INFORMATION pi_{};
    HWND menu_ = nullptr;
};
int RunTestMenu(const std::wstring& logPath, int x, int y, const std::vector<std::wstring>& items);

// ---- the program a person types into, and real input ----

// A window of a process of our own (the driver started with --typing-target)
// holding the keyboard, as the program a person works in would; it counts
// the Enter keys it gets.
class TypingTarget {
public:
    TypingTarget();
    ~TypingTarget();
    HWND Window() const { return window_; }
    // Brings it to the front with the keyboard; a failed check when it did not come.
    bool TakeKeyboard();
    int Enters() const;

private:
    std::wstring log_;
    PROCESS_INFORMATION pi_{};
    HWND window_ = nullptr;
};
int RunTypingTarget(const std::wstring& logPath);

// A key pressed and released, and a left click at a place of the screen,
// through the system's input: they go where a keyboard's and a mouse's go.
bool TypeKey(WORD vk);
bool ClickAt(POINT at);

// ---- Velmora's controls, read from outside ----

// Tab texts of a tab control of Velmora, read back from Velmora's memory.
std::vector<std::wstring> TabTexts(HWND tabs);
// Label texts are measured in the font made here for them: MeasureText in
// Layout.h, which knows the designed controls.

// ---- the end of the session ----

// A process of our own with a hidden top-level window that records the
// end-of-session messages; Wine ends every such process after WM_ENDSESSION,
// so the driver itself keeps no window and survives.
class SessionRecorder {
public:
    SessionRecorder();
    ~SessionRecorder();
    bool ok() const { return ok_; }
    std::vector<std::wstring> Events() const;  // "query" and "end <wParam>" lines
    bool Ended() const;                         // the process is gone
    bool WaitEnd(DWORD timeoutMs) const;

private:
    std::wstring log_;
    PROCESS_INFORMATION pi_{};
    bool ok_ = false;
};
int RunRecorder(const std::wstring& logPath);  // the recorder process itself
int RunOpenRecorder(const std::wstring& logPath, const std::wstring& opened);

// An idle program of the system's own (Notepad), started now with its window
// up: one more program the end of the session has to end.
class Notepad {
public:
    Notepad();
    ~Notepad();
    bool ok() const { return ok_; }
    bool Ended() const;

private:
    PROCESS_INFORMATION pi_{};
    bool ok_ = false;
};

// Ends the session from a process of ours without windows, as any program may.
bool EndSessionFromAnotherProgram();
int RunEndSession();  // that process itself

// The end of the whole session, watched from outside the programs: Wine's
// shutdown program (wineboot) is gone and the given programs have ended. A
// box seen meanwhile (wineboot's "not responding" wait, or a program's) is
// the session being held up.
struct SessionEnd {
    bool finished = false;
    DWORD ms = 0;                     // from the watch's start to the end
    std::vector<std::wstring> boxes;  // "program: caption: text" of each box seen
};
SessionEnd WatchSessionEnd(const std::function<bool()>& programsEnded, DWORD timeoutMs);

// ---- the shell ----

std::wstring StartupFolder();

// Makes the driver the handler of .html pages in this Wine, recording what is
// opened; the handler goes again on destruction.
class PageOpenRecorder {
public:
    PageOpenRecorder();
    ~PageOpenRecorder();
    std::vector<std::wstring> Opened() const { return ReadLines(log_, CP_UTF8); }
    bool ok() const { return ok_; }

private:
    std::wstring log_;
    bool ok_ = false;
};

// ---- help from outside Wine: the scenario's script ----

// The file's name on the system Wine runs on; empty when it has none.
std::wstring UnixPath(const std::wstring& path);
// One request line to the script that runs the driver; true when done.
bool AskOutside(const std::wstring& request);
// Makes a file unwritable even for the system's administrator (or undoes it):
// a Wine run by root ignores the read-only attribute.
bool Protect(const std::wstring& path, bool on);
bool WritableFromHere(const std::wstring& path);

RECT WindowRect(HWND hwnd);
// A picture of that part of the screen, as NAME.png among the pictures.
bool Screenshot(const std::wstring& name, RECT area);

}  // namespace e2e
