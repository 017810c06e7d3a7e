// The system services, as the sim provides them: recorded, scripted, and
// deterministic.
#include "Forms.h"
#include "Sim.h"
#include "SimInternal.h"
#include "SysUtils.h"
#include "services/Clock.h"
#include "services/MessageBox.h"
#include "services/Notice.h"
#include "services/Process.h"
#include "services/Session.h"
#include "services/Shell.h"
#include "services/SystemName.h"
#include "services/Text.h"
#include "services/Window.h"
#include <cstring>

using sim::world;

namespace sim {
// Only the number varies, so tests can expect the same text on every host.
AnsiString SystemErrorText(unsigned code) { return "システム エラー " + IntToStr(static_cast<std::int32_t>(code)); }
}  // namespace sim

namespace sim::detail {

sys::Result SystemFailure(unsigned code) {
    return sys::Failure(SystemErrorText(code), code == win::ERROR_FILE_NOT_FOUND || code == win::ERROR_PATH_NOT_FOUND);
}

// The count leaves out the closing zero, so a caller adds one before comparing with kMaxPathUnits:
// 259 units fit, 260 do not. On invalid text, units keeps its old value.
bool Utf16Units(const AnsiString& text, std::size_t& units) {
    std::u16string converted;
    if (!sys::Cp932ToUtf16(text, converted)) return false;
    units = converted.size();
    return true;
}

}  // namespace sim::detail


namespace sys {

// ---- process ----

AnsiString CommandLine() {
    ++world().commandLineReads;
    // The quotes keep a path with spaces, such as the default one, in one piece for whoever splits
    // the line.
    AnsiString line = "\"" + world().exePath + "\"";
    if (!world().commandLine.empty()) line += " " + world().commandLine;
    return line;
}

AnsiString ModuleFileName() { return world().exePath; }

// The exception unwinds the program's stack up to RunProcess, so destructors on the way run and
// nothing after the call does.
void EndProcess(int code) { throw sim::ProcessEnded{code}; }

void AwaitEndOfProcess() {
    // Set before the throw; with exit code 0 it is what tells this end from EndProcess(0).
    world().endedBySystem = true;
    throw sim::ProcessEnded{0};
}

// ---- clock ----

std::uint32_t GetTickCount() { return sim::TickCount(); }

void GetLocalTime(TSystemTime& time) { time = sim::LocalTime(); }

// ---- session ----

bool GetUserName(char* buffer, std::uint32_t& size) {
    if (!world().userNameAvailable) return false;
    const AnsiString& name = world().userName;
    // The size counts the zero both ways: "taro" needs 5. Given 4, the call fails and sets 5, so
    // the caller can try again; when the name is unavailable, size is left alone.
    if (name.size() + 1 > size) {
        size = static_cast<std::uint32_t>(name.size() + 1);
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    size = static_cast<std::uint32_t>(name.size() + 1);
    return true;
}

namespace {
// Unheld, the answer runs before the request returns to the program. Held, it waits for
// AnswerHeldRequest and carries its own copy of the result, which is settled at the time of the
// request: changing the script's outcome later does not alter it.
void Give(bool hold, Answer answered, Result result) {
    if (hold)
        world().heldAnswers.push_back([answered = std::move(answered), result] { answered(result); });
    else
        answered(result);
}
}  // namespace

void ExitWindowsEx(unsigned flags, unsigned, Answer answered) {
    // Recorded before the answer is given, so the answer's code already finds the request in the
    // list.
    world().shutdownRequests.push_back(flags);
    Give(world().holdShutdownAnswers, std::move(answered),
         world().shutdownSucceeds ? Success() : Failure(world().shutdownFailure));
}

AnsiString SystemNameForUser() { return world().systemName; }

// ---- shell ----

void ShellExecute(const AnsiString& address, int showCommand, Answer answered) {
    world().shellCalls.push_back({address, showCommand});
    Give(world().holdShellAnswers, std::move(answered),
         world().shellSucceeds ? Success() : Failure(world().shellFailure));
}

Result WinHelp(THandle, const AnsiString& helpFile, unsigned command, std::uint32_t data) {
    world().helpCalls.push_back({helpFile, command, data});
    if (world().helpAvailable) return Success();
    return Failure("Windows ヘルプはありません");
}

Result Shell_NotifyIcon(unsigned message, const TNotifyIconData& data) {
    // Window and identifier together name an icon, so one window may show several under different
    // identifiers.
    auto key = std::make_pair(data.hWnd, data.uID);
    bool accepted = false;
    if (message == win::NIM_ADD) {
        // The system refuses a second add for the same window and identifier.
        accepted = world().trayAvailable && data.cbSize == sizeof(TNotifyIconData) && data.hWnd != 0 &&
                   world().icons.insert(key).second;
    } else if (message == win::NIM_DELETE) {
        accepted = world().icons.erase(key) != 0;
    }
    // Refused calls are kept too, marked as such, so a test can count the attempts.
    world().notifyCalls.push_back({message, data, accepted});
    if (accepted) return Success();
    return Failure("通知領域がアイコンを受け付けませんでした");
}

unsigned TaskbarCreatedMessage() { return sim::kTaskbarCreated; }

void ShowIconNotice(const TNotifyIconData& icon, const AnsiString& title, const AnsiString& text,
                    const AnsiString& action) {
    // A notice needs its icon in the notification area. One that is not shown is still recorded,
    // and the program is told nothing.
    bool shown = world().noticesShown && world().icons.count({icon.hWnd, icon.uID}) != 0;
    world().notices.push_back({icon, title, text, action, shown});
}

// ---- message boxes ----

int MessageBox(THandle, const AnsiString& text, const AnsiString& caption, unsigned flags) {
    sim::MessageBoxCall call{text, caption, flags};
    world().messageBoxes.push_back(call);
    auto& open = sim::detail::internals().openBoxes;
    // An index, not a reference: the script may open further boxes, and the growing vector would
    // move its elements.
    const std::size_t index = world().messageBoxes.size() - 1;
    // The destructor takes the box off the open list even when the script ends the process by
    // exception; otherwise a later CloseMessageBox would mark a box long gone.
    struct Open {
        std::vector<std::size_t>& boxes;
        Open(std::vector<std::size_t>& b, std::size_t i) : boxes(b) { boxes.push_back(i); }
        ~Open() { boxes.pop_back(); }
    } opened(open, index);
    int answer;
    // While this script is set, the queued answers stay unused.
    if (world().onMessageBox) {
        answer = world().onMessageBox(call);
    } else if (!world().answers.empty()) {
        answer = world().answers.front();
        world().answers.pop_front();
    } else {
        // Unanswered: an OK box is dismissed; a question box counts as one that could not be shown.
        answer = (flags & 0xF) == win::MB_YESNO ? 0 : win::IDOK;
    }
    // Closed by the program: nobody pressed the button the script named.
    return world().messageBoxes[index].withdrawn ? win::IDCANCEL : answer;
}

void CloseMessageBox() {
    auto& open = sim::detail::internals().openBoxes;
    // Only the innermost box is withdrawn: with boxes 0 and 1 open, box 1. It is merely marked,
    // and returns IDCANCEL once its script is done.
    if (!open.empty()) world().messageBoxes[open.back()].withdrawn = true;
}

// ---- windows ----

void ShowWindow(THandle window, int command) {
    // Other windows leave the button as it is, and so does a call made while there is no
    // Application.
    if (Application && window == Application->Handle()) world().taskbarButtonVisible = command != win::SW_HIDE;
}

void SetForegroundWindow(THandle window) { world().foregroundCalls.push_back(window); }

bool GetCursorPos(int& x, int& y) {
    x = world().cursorX;
    y = world().cursorY;
    return true;
}

}  // namespace sys
