// The simulated system: deterministic time, a file system under a temporary
// folder, recorded shell, tray, help and shutdown calls, scripted answers,
// and a scripted user that the message loop runs.
#pragma once
#include "Controls.h"
#include "Forms.h"
#include "Menus.h"
#include "ShellApi.h"
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace sim {

// Thrown by the end of the process; RunProcess catches it.
struct ProcessEnded {
    int code;
};

struct MessageBoxCall {
    AnsiString text, caption;
    unsigned flags;
    bool withdrawn = false;  // the program closed it before it was answered
};
struct NotifyCall {
    unsigned message;
    TNotifyIconData data;
    bool accepted;
};
struct PopupItem {
    AnsiString caption;
    bool enabled;
};
struct PopupCall {
    int x, y;
    unsigned flags;
    std::vector<PopupItem> items;
};
struct HelpCall {
    AnsiString file;
    unsigned command;
    std::uint32_t data;
};
struct ShellCall {
    AnsiString address;
    int show;
};

struct World {
    // Process.
    AnsiString exePath = "C:\\Program Files\\Velmora\\Velmora.exe";
    AnsiString commandLine;  // without the program's path; RunProcess fills it in
    // Time: milliseconds since the sim started, the tick counter at that
    // moment, and the local time of day at that moment.
    std::uint64_t now = 0;
    std::uint32_t tickAtStart = 0;
    std::int64_t localMsAtStart = 10 * 3600000LL;

    // User and folders.
    AnsiString userName = "taro";
    bool userNameAvailable = true;
    AnsiString windowsDir = "C:\\WINDOWS";
    AnsiString startupFolder = "C:\\Users\\taro\\Start Menu\\Programs\\Startup";
    std::set<AnsiString> readOnly;    // Windows paths that refuse writes and deletes (a folder: new files in it)
    std::set<AnsiString> unreadable;  // Windows paths that refuse to be opened for reading
    std::uint32_t unreadableError = win::ERROR_SHARING_VIOLATION;  // what reading them says
    // Windows paths a reader holds open, sharing it every way, until the
    // sim's time (`now`) given: the file reads, but cannot be replaced.
    std::map<AnsiString, std::uint64_t> heldByReader;
    static constexpr std::uint64_t kForGood = ~0ull;

    // Shell, tray, help, shutdown.
    bool helpAvailable = false;
    bool shellSucceeds = true;  // whether an address or a page opens
    AnsiString shellFailure = "指定されたファイルが見つかりません。";
    bool trayAvailable = true;
    bool shutdownSucceeds = true;
    AnsiString shutdownFailure = "この操作を行う特権がありません。";
    // Answers are held (as while the system asks its user for a password)
    // until AnswerHeldRequest; else they come at once.
    bool holdShutdownAnswers = false;
    bool holdShellAnswers = false;
    AnsiString systemName = "Windows";  // what the user calls the system
    bool comAvailable = true;
    int cursorX = 900, cursorY = 700;

    // Recorded.
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<NotifyCall> notifyCalls;
    std::set<std::pair<THandle, std::uint32_t>> icons;  // what the notification area shows
    std::vector<PopupCall> popups;
    std::vector<HelpCall> helpCalls;
    std::vector<ShellCall> shellCalls;
    std::vector<unsigned> shutdownRequests;
    std::deque<std::function<void()>> heldAnswers;  // oldest first
    std::vector<AnsiString> fileReplacements;  // files written whole, in order
    bool endedBySystem = false;                // the process ended after the end of the session
    std::vector<AnsiString> shellLinkCalls;
    std::vector<THandle> foregroundCalls;
    bool taskbarButtonVisible = false;
    int commandLineReads = 0;  // how often the program asked for its command line
    int coInitializeCalls = 0;

    // Scripted.
    // Next message-box answers. A box the program withdraws while the script
    // runs (a re-set chosen from the icon menu) returns as dismissed, whatever
    // the script answers.
    std::deque<int> answers;
    std::function<int(const MessageBoxCall&)> onMessageBox;  // takes precedence when set
    std::function<TMenuItem*(TPopupMenu&, const PopupCall&)> onPopup;
    std::function<void()> user;  // what the user does while the message loop runs
};

World& world();

// A fresh world: a new temporary folder as drive C:, the default values above.
void Reset();

// Runs a program's entry function as a process of the simulated system,
// started with the arguments (as from a shortcut or a command prompt), with
// `user` run inside its message loop. Returns the process's exit code.
int RunProcess(const AnsiString& arguments, std::function<void()> user, int (*entry)());

// The oldest held answer arrives, as the system gives it from its message
// loop; false when none is held.
bool AnswerHeldRequest();

// Time passes with the message loop running: due ticks arrive.
void Advance(std::uint32_t ms);
// Time passes with the program held off (the system suspended): no tick
// arrives until the loop runs again.
void Suspend(std::uint32_t ms);
std::uint32_t TickCount();
void SetTickCount(std::uint32_t ms);  // moves the counter, not the clock
void SetLocalTime(int hour, int minute, int second = 0);
TSystemTime LocalTime();

// What the user does.
void Type(TEdit* edit, const AnsiString& text);
void Click(TButton* button);
void Click(TRadioButton* button);
void Click(TCheckBox* box);
void Spin(TUpDown* spinner, int delta);
void PressEnter(TControl* focused);
bool PressAlt(char letter);
void SelectPage(TPageControl* pages, int index);
void Send(TCustomForm* form, unsigned message, std::uint32_t wParam = 0, std::int32_t lParam = 0);
// A click on the notification area's icon: the shell sends the icon's
// callback message to the icon's window, as the icon was shown.
void ClickTrayIcon(unsigned mouseMessage = win::WM_RBUTTONDOWN);
// Opens the icon's menu and chooses the item (null: a click elsewhere);
// works from inside a message-box script too, as when the question is open.
void ChooseFromIconMenu(TMenuItem* item);
// The shell restarts: it forgets the icons and broadcasts its taskbar
// message to every top-level window.
void RestartShell();

// Files, by their Windows paths.
std::string HostPath(const AnsiString& windowsPath);
void WriteFile(const AnsiString& windowsPath, const std::string& content);
std::string ReadFile(const AnsiString& windowsPath);
bool FileExists(const AnsiString& windowsPath);
void MakeDirectory(const AnsiString& windowsPath);
// The system's words for an error code, as the sim gives them.
AnsiString SystemErrorText(unsigned code);

// The peer of a control: how often each property was pushed to it.
int PushCount(TControl* control, Prop what);

// The number the sim's shell broadcasts when it restarts.
constexpr unsigned kTaskbarCreated = 0xC123;

}  // namespace sim
