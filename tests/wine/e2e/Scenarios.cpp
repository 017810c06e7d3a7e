// The scenarios: each starts Velmora in a folder of its own and uses it as a
// user would, checking what the user sees and what is left behind.
//
//   velmora_e2e SCENARIO (--velmora EXE | --app-folder DIR) --run DIR [--help-page FILE] [--dpi N]
//
// --app-folder starts the Velmora.exe found in DIR, in place (an unpacked
// release package), instead of a fresh copy of EXE in the run folder.
#include "Layout.h"
#include "Driver.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// The About page's two short Latin labels were sized for the designer's
// Japanese font, whose Latin letters run narrower than those of the font
// Wine substitutes for it; on Windows they fit. They keep their designed
// place rather than growing under their neighbours.
bool SubstituteFontRunsWide(const char* name) {
    return std::strcmp(name, "Label6") == 0 || std::strcmp(name, "Label7") == 0;
}


// ---- helpers ----

struct Clock {
    int hour, minute, second;
};

Clock Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wHour, t.wMinute, t.wSecond};
}

// A time of day far from now: nothing fires by accident.
Clock FarFromNow() { return {(Now().hour + 12) % 24, 30, 0}; }

std::wstring Num(int n) { return std::to_wstring(n); }

std::string Settings(int hour, int minute, int exitTimer, int mode1, int mode2, int tray) {
    char text[256];
    wsprintfA(text, "[Time]\r\nhour=%d\r\nminute=%d\r\nExitTimer=%d\r\n[Option]\r\nmode1=%d\r\nmode2=%d\r\ntray=%d\r\n",
              hour, minute, exitTimer, mode1, mode2, tray);
    return text;
}

std::vector<IniEntry> Saved(const std::wstring& hour, const std::wstring& minute, const std::wstring& exitTimer,
                            const std::wstring& mode1, const std::wstring& mode2, const std::wstring& tray) {
    return {{L"Time", L"hour", hour},    {L"Time", L"minute", minute}, {L"Time", L"ExitTimer", exitTimer},
            {L"Option", L"mode1", mode1}, {L"Option", L"mode2", mode2}, {L"Option", L"tray", tray}};
}

const wchar_t kQuestion[] = L"Windowsを終了します\nよろしいですか？";

std::wstring ClockCaption(int hour, int minute) { return L"終了時刻は" + Num(hour) + L"時" + Num(minute) + L"分"; }

// Types the current hour and minute and arms; the time armed for. Never in
// the last seconds of a minute, so the minute cannot pass before the check.
Clock ArmForThisMinute(Velmora& v) {
    Clock at = Now();
    if (at.second >= 55) {
        int minute = at.minute;
        WaitUntil([&] { return Now().minute != minute; }, 7000);
        at = Now();
    }
    SetText(v.Control("hour"), Num(at.hour));
    SetText(v.Control("minute"), Num(at.minute));
    Click(v.Control("BitBtn1"));
    Log(Fmt(L"armed for %02d:%02d at second %d", at.hour, at.minute, at.second));
    return at;
}

// Leaves the last seconds of a minute of the uptime clock the countdown counts.
void AwayFromMinuteEdge() {
    if (GetTickCount() % 60000 < 55000) return;
    DWORD minute = GetTickCount() / 60000;
    WaitUntil([&] { return GetTickCount() / 60000 != minute; }, 7000);
    Pause(1000);
}

bool WaitArmedLook(Velmora& v, const std::wstring& what) {
    bool hidden = WaitUntil([&] { return v.Form() && !v.FormShown() && !v.TaskbarButtonShown(); }, 5000);
    return Expect(hidden, what + L": window and taskbar button hidden");
}

bool ExpectMenu(const Velmora& v, const std::wstring& expected, const std::wstring& what) {
    return ExpectEq(DescribeMenu(ReadIconMenu(v)), expected, what);
}

bool Answer(const Box& box, int id, const std::wstring& what) {
    const Box::Button* button = box.ById(id);
    if (!Expect(button != nullptr, what + L": the box has the button")) return false;
    Click(button->hwnd);
    return Expect(WaitUntil([&] { return !IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd); }, 5000),
                  what + L": the box closed");
}

bool ExpectQuestion(const Box& box) {
    if (!Expect(box.hwnd != nullptr, L"the question box appeared")) return false;
    ExpectEq(box.caption, L"Velmora", L"question box caption");
    ExpectEq(box.text, kQuestion, L"question box text, two lines");
    const Box::Button* yes = box.ById(IDYES);
    const Box::Button* no = box.ById(IDNO);
    std::wstring shown;
    for (const Box::Button& b : box.buttons) shown += Quoted(b.text) + L" ";
    return Expect(yes && no && box.buttons.size() == 2, L"question box buttons are Yes and No: " + shown);
}

// Arms for the current minute and waits for the question: false when it
// did not come as it should.
bool ArmAndAsk(Velmora& v, Clock& at, Box& box) {
    at = ArmForThisMinute(v);
    box = WaitBox(v.Pid(), 5000);
    return ExpectQuestion(box);
}

// Velmora started in a fresh folder and armed for this minute, its question
// showing, with a listener for the end of the session; ok says it got there.
struct Asking {
    AppFolder folder;
    SessionRecorder recorder;
    Velmora v{folder};
    Clock at;
    Box box;
    bool ok = v.Start() && v.WaitForm() && ArmAndAsk(v, at, box);
};

// 再設定 from the icon menu, and the window back.
void ResetFromIconMenu(const Velmora& v) {
    ChooseInIconMenu(v, L"再設定");
    Expect(WaitUntil([&] { return v.FormShown(); }, 5000), L"再設定 shows the window again");
}

bool ExpectExit(Velmora& v, DWORD timeoutMs, const std::wstring& what) {
    return ExpectEq(v.WaitExit(timeoutMs), 0, what + L": Velmora ended, exit code");
}

// No end of the session came while the recorder listened, nor afterwards.
void ExpectNoEndOfSession(const SessionRecorder& recorder) {
    Pause(2000);
    std::vector<std::wstring> heard = recorder.Events();
    std::wstring events;
    for (const std::wstring& e : heard) events += e + L" ";
    Expect(heard.empty() && !recorder.Ended(), L"no end of session: " + Quoted(events));
}

// Another program in front, as the user's own work would be: Wine's notepad.
class OtherProgram {
public:
    OtherProgram() {
        wchar_t dir[MAX_PATH];
        GetSystemDirectoryW(dir, MAX_PATH);
        std::wstring exe = JoinPath(dir, L"notepad.exe");
        if (!Expect(StartProcess(exe, L"notepad.exe", nullptr, pi_), L"started " + exe)) return;
        WaitUntil([&] { return (window_ = FindTop(pi_.dwProcessId, L"Notepad")) && IsWindowVisible(window_); }, 15000);
        if (!Expect(window_ != nullptr, L"notepad's window")) return;
        SetForegroundWindow(window_);
        Expect(WaitUntil([&] { return GetForegroundWindow() == window_; }, 5000), L"notepad in front");
    }
    ~OtherProgram() {
        if (!pi_.hProcess) return;
        TerminateProcess(pi_.hProcess, 0);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    HWND Window() const { return window_; }

private:
    PROCESS_INFORMATION pi_{};
    HWND window_ = nullptr;
};

std::wstring Described(HWND hwnd) { return hwnd ? ClassOf(hwnd) + L" " + Quoted(TextOf(hwnd)) : L"nothing"; }

// The system's own words for an error, as Velmora shows them.
std::wstring SystemText(DWORD error) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ')) --n;
    std::wstring out(text ? text : L"", n);
    if (text) LocalFree(text);
    return out;
}

// ---- scenarios ----

void FirstStart() {
    AppFolder folder;
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    ExpectEq(v.Text("hour"), L"23", L"hour");
    ExpectEq(v.Text("minute"), L"59", L"minute");
    ExpectEq(v.Text("ExitTimer"), L"30", L"countdown minutes");
    Expect(v.Checked("RadioButton3") && !v.Checked("RadioButton4"), L"設定１ checked, 設定２ not");
    if (!v.SelectPage(1)) return;  // the options are on page 2
    Expect(v.Checked("RadioButton1") && !v.Checked("RadioButton2"), L"the question option checked");
    Expect(!v.Checked("CheckBox1"), L"the icon option unchecked");
    Expect(!v.Enabled("ExitTimer"), L"countdown edit disabled");
    Expect(v.Enabled("hour") && v.Enabled("minute"), L"hour and minute edits enabled");
    Expect(!FileExists(folder.Settings()), L"nothing written while running");

    Click(v.Control("BitBtn3"));  // ソフトの終了
    ExpectExit(v, 10000, L"ソフトの終了");
    ExpectIni(folder.Settings(), Saved(L"23", L"59", L"30", L"1", L"1", L"0"), L"Velmora.ini holds the six defaults");
}

void OddSettings() {
    AppFolder folder;
    folder.WriteSettings(
        "[Time]\r\nhour=0x0A\r\nminute=75\r\nExitTimer=$10\r\n[Option]\r\nmode1=yes\r\nmode2=0\r\ntray=2\r\n");
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    ExpectEq(v.Text("hour"), L"10", L"hour from 0x0A");
    ExpectEq(v.Text("minute"), L"75", L"minute 75 taken as it is");
    ExpectEq(v.Text("ExitTimer"), L"16", L"countdown minutes from $10");
    if (!v.SelectPage(1)) return;
    Expect(v.Checked("RadioButton1") && !v.Checked("RadioButton2"), L"a word for mode1: the question on (default)");
    Expect(v.Checked("RadioButton4") && !v.Checked("RadioButton3"), L"mode2=0: 設定２ (countdown) checked");
    Expect(!v.Enabled("hour") && !v.Enabled("minute"), L"hour and minute edits disabled in countdown mode");
    Expect(v.Enabled("ExitTimer"), L"countdown edit enabled");
    Expect(v.Checked("CheckBox1"), L"tray=2: the icon option checked");

    Click(v.Control("BitBtn3"));
    ExpectExit(v, 10000, L"ソフトの終了");
    ExpectIni(folder.Settings(), Saved(L"10", L"75", L"16", L"1", L"0", L"1"), L"saved in plain numbers");
}

void QuestionNo() {
    Asking run;
    if (!run.ok) return;
    Expect(!run.v.FormShown() && !run.v.TaskbarButtonShown(), L"armed: window and taskbar button hidden while asking");
    Expect(run.v.IconShown(), L"icon in the notification area while asking");

    Answer(run.box, IDNO, L"No");
    ExpectExit(run.v, 10000, L"after No");
    ExpectIni(run.folder.Settings(), Saved(Num(run.at.hour), Num(run.at.minute), L"30", L"1", L"1", L"0"),
              L"settings written on the way out");
    ExpectNoEndOfSession(run.recorder);
}

void Shutdown(bool askFirst) {
    AppFolder folder;
    // Spelled differently from what Velmora writes, so the write shows.
    folder.WriteSettings(askFirst ? "[Time]\r\nExitTimer=$1E\r\n" : "[Time]\r\nExitTimer=$1E\r\n[Option]\r\nmode1=$0\r\n");
    SessionRecorder recorder;
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    if (!v.SelectPage(1)) return;
    Expect(v.Checked("RadioButton1") == askFirst, askFirst ? L"asks first" : L"mode1=$0: no question");
    Clock at = ArmForThisMinute(v);
    if (askFirst) {
        Box box = WaitBox(v.Pid(), 5000);
        if (!ExpectQuestion(box)) return;
        Answer(box, IDYES, L"Yes");
    } else {
        bool asked = false;
        WaitUntil(
            [&] {
                asked = asked || FindBox(v.Pid()).hwnd;
                return recorder.Ended() || !v.Running();
            },
            15000);
        Expect(!asked, L"no box before the end");
    }
    Expect(recorder.WaitEnd(15000), L"the session ended: WM_ENDSESSION reached our window");
    ExpectExit(v, 15000, L"the end of the session");
    std::wstring events;
    for (const std::wstring& e : recorder.Events()) events += (events.empty() ? L"" : L", ") + e;
    ExpectEq(events, L"query 0, end 1", L"end-of-session messages, once: WM_QUERYENDSESSION, WM_ENDSESSION(TRUE)");
    ExpectIni(folder.Settings(), Saved(Num(at.hour), Num(at.minute), L"30", askFirst ? L"1" : L"0", L"1", L"0"),
              L"settings written on the way out");
    // A second request would end a session again: a fresh listener hears none.
    SessionRecorder after;
    ExpectNoEndOfSession(after);
}

// The end of the session with programs after Velmora (pids in that order:
// Wine's shutdown goes through them so), and whoever asks for it: every one
// ends within seconds, Wine's shutdown never waits on one ("not responding")
// and no box is shown, and each Velmora has written its settings (or, when
// it cannot, shown nothing about it).
void EndOfSession(const wchar_t* how) {
    const std::wstring way = how;
    const bool unwritable = way == L"unwritable", two = way == L"two", byOther = way == L"other";
    AppFolder first;
    // Spelled differently from what Velmora writes, so it must write; no question.
    const std::string text = "[Time]\r\nExitTimer=$1E\r\n[Option]\r\nmode1=$0\r\n";
    first.WriteSettings(text);
    if (unwritable) {
        if (!WritableFromHere(first.Settings())) {
            Log(L"Velmora.ini is not writable from here already");
        } else if (!Protect(first.Settings(), true) || WritableFromHere(first.Settings())) {
            Log(L"skipped: no way to make a file unwritable here");
            return;
        }
    }
    Velmora a(first);
    if (!a.Start() || !a.WaitForm()) return;
    AppFolder secondFolder(L"app2");
    Velmora b(secondFolder);
    if (two) {
        secondFolder.WriteSettings("[Time]\r\nhour=$05\r\n");
        if (!b.Start() || !b.WaitForm()) return;
    }
    e2e::Notepad notepad;
    SessionRecorder recorder;
    if (!notepad.ok() || !recorder.ok()) return;

    Clock at = Now();
    if (byOther) {
        // Armed for later: its icon is up when the other program ends the session.
        Clock later = FarFromNow();
        SetText(a.Control("hour"), Num(later.hour));
        SetText(a.Control("minute"), Num(later.minute));
        Click(a.Control("BitBtn1"));
        WaitArmedLook(a, L"armed for later");
        Expect(WaitUntil([&] { return a.IconShown(); }, 3000), L"its icon up");
        at = later;
        EndSessionFromAnotherProgram();
    } else {
        at = ArmForThisMinute(a);
    }
    SessionEnd end = WatchSessionEnd(
        [&] { return !a.Running() && !b.Running() && notepad.Ended() && recorder.Ended(); }, 20000);
    Expect(end.finished && end.ms < 10000,
           Fmt(L"the whole session ended: both Velmoras, Notepad, our recorder, Wine's shutdown (%lu ms)", end.ms));
    std::wstring boxes;
    for (const std::wstring& box : end.boxes) boxes += L" [" + box + L"]";
    Expect(end.boxes.empty(), L"no box while the session ended:" + (boxes.empty() ? L" none" : boxes));
    ExpectExit(a, 1000, L"the end of the session");
    std::wstring events;
    for (const std::wstring& e : recorder.Events()) events += (events.empty() ? L"" : L", ") + e;
    ExpectEq(events, L"query 0, end 1", L"the program after Velmora got the end-of-session messages");
    if (unwritable) {
        Expect(ReadBytes(first.Settings()) == text, L"the unwritable Velmora.ini is as it was");
        Protect(first.Settings(), false);
    } else {
        ExpectIni(first.Settings(), Saved(Num(at.hour), Num(at.minute), L"30", L"0", L"1", L"0"),
                  L"settings written on the way out");
    }
    if (two)
        ExpectIni(secondFolder.Settings(), Saved(L"5", L"59", L"30", L"1", L"1", L"0"),
                  L"the second Velmora wrote its settings too");
}

void MenuExitWhileAsking() {
    Asking run;
    if (!run.ok) return;
    IconMenu menu(run.v);
    if (!menu.Open()) return;
    ExpectEq(DescribeMenu(menu.Items()),
             ClockCaption(run.at.hour, run.at.minute) + L" (grey) | ---- | 再設定 | 終了する", L"icon menu while asking");
    menu.Choose(L"終了する");
    ExpectExit(run.v, 10000, L"終了する while asking");
    ExpectIni(run.folder.Settings(), Saved(Num(run.at.hour), Num(run.at.minute), L"30", L"1", L"1", L"0"),
              L"settings written on the way out");
    ExpectNoEndOfSession(run.recorder);
}

// The question comes to the front over the program the user works in, and
// 再設定 chosen while it is open takes it away: the window is back, usable
// and in front, disarmed, and no end of the session follows.
void ResetWhileAsking() {
    AppFolder folder;
    SessionRecorder recorder;
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    OtherProgram other;
    if (!other.Window()) return;
    Clock at;
    Box box;
    if (!ArmAndAsk(v, at, box)) return;
    Expect(WaitUntil([&] { return GetForegroundWindow() == box.hwnd; }, 5000),
           L"the question came to the front; in front: " + Described(GetForegroundWindow()));
    Expect((GetWindowLongW(box.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, L"the question stays above other windows");

    IconMenu menu(v);
    if (!menu.Open()) return;
    menu.Choose(L"再設定");
    Expect(WaitUntil([&] { return !IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd); }, 5000),
           L"再設定 took the question away");
    Expect(WaitUntil([&] { return v.FormShown(); }, 5000), L"再設定 shows the window again");
    Expect(IsWindowEnabled(v.Form()) != FALSE, L"the window is usable: enabled");
    Expect(WaitUntil([&] { return GetForegroundWindow() == v.Form(); }, 5000),
           L"the window in front; in front: " + Described(GetForegroundWindow()));
    Expect(!FindBox(v.Pid()).hwnd, L"no box left");
    ExpectMenu(v, ClockCaption(at.hour, at.minute) + L" (grey) | ---- | 再設定 (grey) | 終了する",
               L"icon menu after 再設定: disarmed");
    ExpectNoEndOfSession(recorder);

    // Armed again, it asks afresh.
    if (!ArmAndAsk(v, at, box)) return;
    Answer(box, IDNO, L"No");
    ExpectExit(v, 10000, L"after No");
    ExpectIni(folder.Settings(), Saved(Num(at.hour), Num(at.minute), L"30", L"1", L"1", L"0"),
              L"settings written on the way out");
}

void Countdown() {
    AppFolder folder;
    folder.WriteSettings("[Time]\r\nExitTimer=2\r\n[Option]\r\nmode2=0\r\n");
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;

    // Two minutes, re-set after the first.
    AwayFromMinuteEdge();
    Click(v.Control("BitBtn1"));
    WaitArmedLook(v, L"armed for 2 minutes");
    ExpectMenu(v, L"残り2分 (grey) | ---- | 再設定 | 終了する", L"icon menu after arming");
    DWORD nextMinute = (GetTickCount() / 60000 + 1) * 60000;
    Log(Fmt(L"waiting %lu s for the uptime clock's next minute", (nextMinute - GetTickCount()) / 1000 + 2));
    WaitUntil([&] { return GetTickCount() >= nextMinute + 2000; }, 65000, 250);
    ExpectMenu(v, L"残り1分 (grey) | ---- | 再設定 | 終了する", L"icon menu a minute on");
    ResetFromIconMenu(v);
    ExpectEq(v.Text("ExitTimer"), L"1", L"the minutes left in the countdown edit");
    Log(v.TaskbarButtonShown() ? L"taskbar button back after 再設定" : L"taskbar button still hidden after 再設定");
    ExpectMenu(v, L"残り1分 (grey) | ---- | 再設定 (grey) | 終了する", L"icon menu after 再設定: disarmed");

    // The one minute left, armed again.
    Click(v.Control("BitBtn1"));
    DWORD armed = GetTickCount();
    WaitArmedLook(v, L"armed for 1 minute");
    Box box = WaitBox(v.Pid(), 61000 - std::min<DWORD>(GetTickCount() - armed, 61000));
    Log(Fmt(L"the question came %lu s after arming", (GetTickCount() - armed) / 1000));
    if (!Expect(box.hwnd != nullptr, L"the one-minute countdown fired within 61 s") || !ExpectQuestion(box)) return;
    ExpectMenu(v, L"残り0分 (grey) | ---- | 再設定 | 終了する", L"icon menu while asking");
    Answer(box, IDNO, L"No");
    ExpectExit(v, 10000, L"after No");
    ExpectIni(folder.Settings(), Saved(L"23", L"59", L"1", L"1", L"0", L"0"), L"settings written on the way out");
}

void ClockMenuAndReset() {
    AppFolder folder;
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    Clock now = Now();
    int hour = 7, minute = (now.hour == 7 && now.minute == 5) ? 6 : 5;
    SetText(v.Control("hour"), Num(hour));
    SetText(v.Control("minute"), Num(minute));
    Click(v.Control("BitBtn1"));
    WaitArmedLook(v, L"設定終了");
    // The icon goes up just after the window is hidden.
    Expect(WaitUntil([&] { return v.IconShown(); }, 3000), L"icon in the notification area");
    ExpectMenu(v, ClockCaption(hour, minute) + L" (grey) | ---- | 再設定 | 終了する", L"icon menu when armed");
    // The shell restarts: it has forgotten the icon, then says so to every window.
    {
        NOTIFYICONDATAW forget{};
        forget.cbSize = NOTIFYICONDATAW_V1_SIZE;
        forget.hWnd = v.Form();
        forget.uID = 1;
        Shell_NotifyIconW(NIM_DELETE, &forget);
        Expect(!v.IconShown(), L"icon gone with the old shell");
        PostMessageW(v.Form(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        Expect(WaitUntil([&] { return v.IconShown(); }, 5000), L"icon put up again for the new shell");
    }
    ResetFromIconMenu(v);
    Log(v.TaskbarButtonShown() ? L"taskbar button back after 再設定" : L"taskbar button still hidden after 再設定");
    ExpectEq(v.Text("hour"), Num(hour), L"hour after 再設定");
    ExpectEq(v.Text("minute"), Num(minute), L"minute after 再設定");
    ExpectEq(v.Text("ExitTimer"), L"30", L"countdown minutes after 再設定");
    ExpectMenu(v, ClockCaption(hour, minute) + L" (grey) | ---- | 再設定 (grey) | 終了する",
               L"icon menu after 再設定: disarmed");
    Click(v.Control("BitBtn3"));
    ExpectExit(v, 10000, L"ソフトの終了");
    ExpectIni(folder.Settings(), Saved(Num(hour), Num(minute), L"30", L"1", L"1", L"0"), L"settings saved");
}

void BadNumber() {
    struct Row {
        const wchar_t* hour;
        const wchar_t* minute;
        const wchar_t* message;
        const wchar_t* savedHour;  // what converted before the bad text stays
        const wchar_t* savedMinute;
    };
    const Row rows[] = {
        {L"abc", L"59", L"'abc' は整数ではありません.", L"23", L"59"},
        {L"7", L"5分", L"'5分' は整数ではありません.", L"7", L"59"},
        // Numbers, but a time that never comes: refused the same way.
        {L"24", L"0", L"'24' は 0 から 23 までの時ではありません.", L"24", L"0"},
        {L"7", L"60", L"'60' は 0 から 59 までの分ではありません.", L"7", L"60"},
    };
    for (const Row& row : rows) {
        Log(L"hour " + Quoted(row.hour) + L", minute " + Quoted(row.minute));
        AppFolder folder;
        Velmora v(folder);
        if (!v.Start() || !v.WaitForm()) return;
        SetText(v.Control("hour"), row.hour);
        SetText(v.Control("minute"), row.minute);
        Click(v.Control("BitBtn1"));
        Box box = WaitBox(v.Pid(), 5000);
        if (!Expect(box.hwnd != nullptr, L"an error box appeared")) continue;
        ExpectEq(box.caption, L"Velmora", L"error box caption");
        ExpectEq(box.text, row.message, L"error box text");
        Expect(box.buttons.size() == 1 && box.ById(IDOK), L"error box has one OK button");
        Expect(v.FormShown() && v.TaskbarButtonShown(), L"not armed: window and taskbar button stay");
        Answer(box, IDOK, L"OK");
        Expect(v.FormShown(), L"window still shown after OK");
        ExpectMenu(v, L"残りｘ分 (grey) | ---- | 再設定 (grey) | 終了する", L"icon menu: not armed");
        Click(v.Control("BitBtn3"));
        ExpectExit(v, 10000, L"ソフトの終了");
        ExpectIni(folder.Settings(), Saved(row.savedHour, row.savedMinute, L"30", L"1", L"1", L"0"), L"settings saved");
    }
}

// asGiven: the target reads back letter for letter. Otherwise (letters the
// system's code page lacks) the link file keeps the short name, which must
// lead to Velmora.exe in that folder.
void StartupShortcut(const wchar_t* folderName, bool asGiven) {
    std::wstring startup = StartupFolder();
    if (!Expect(!startup.empty(), L"the shell reports a Startup folder: " + startup)) return;
    std::wstring lnk = JoinPath(startup, L"Velmora.lnk");
    DeleteFileW(lnk.c_str());

    AppFolder folder(folderName);
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    v.SelectPage(1);
    struct Step {
        const char* button;
        const wchar_t* message;
        bool linkAfter;
    };
    const Step steps[] = {
        {"BitBtn4", L"スタートアップに登録しました", true},
        {"BitBtn4", L"すでに登録済みです", true},
        {"BitBtn5", L"スタートアップから削除しました", false},
        {"BitBtn5", L"スタートアップから削除しました", false},
    };
    for (const Step& step : steps) {
        std::wstring caption = v.Text(step.button);
        Click(v.Control(step.button));
        Box box = WaitBox(v.Pid(), 5000);
        if (!Expect(box.hwnd != nullptr, caption + L": a box appeared")) return;
        ExpectEq(box.text, step.message, caption + L": box text");
        Answer(box, IDOK, L"OK");
        Expect(FileExists(lnk) == step.linkAfter, caption + (step.linkAfter ? L": " + lnk + L" there" : L": gone"));
        if (step.linkAfter && FileExists(lnk)) {
            Shortcut s = ReadShortcut(lnk);
            Expect(s.ok, L"the shortcut reads back as a shell link");
            if (asGiven)
                Expect(EndsWithNoCase(s.path, L"\\Velmora.exe") && SameNoCase(s.path, folder.Exe()),
                       L"shortcut target " + Quoted(s.path) + L" is " + folder.Exe());
            else
                Expect(SameNoCase(LongPath(s.path), folder.Exe()),
                       L"shortcut target " + Quoted(s.path) + L" leads to " + folder.Exe());
            ExpectEq(s.arguments, L"s", L"shortcut arguments");
        }
    }
    Click(v.Control("BitBtn3"));
    ExpectExit(v, 10000, L"ソフトの終了");
    DeleteFileW(lnk.c_str());
}

void AutoStartSwitch() {
    struct Row {
        const wchar_t* argument;
        bool arms;
        int tray;  // 1: no icon while armed
    };
    // ピ is 0x83 0x73 in code page 932: its second byte is an 's'.
    const Row rows[] = {{L"s", true, 0}, {L"S", true, 1}, {L"ピ", false, 0}};
    for (const Row& row : rows) {
        Log(L"argument " + Quoted(row.argument) + Fmt(L", tray=%d", row.tray));
        AppFolder folder;
        Clock later = FarFromNow();
        folder.WriteSettings(Settings(later.hour, later.minute, 30, 1, 1, row.tray));
        Velmora v(folder);
        if (!v.Start(row.argument)) return;
        if (!Expect(WaitUntil([&] { return v.Form() != nullptr; }, 15000), L"the window was made")) return;
        if (row.arms) {
            WaitArmedLook(v, L"started armed");
            Pause(500);
            Expect(v.IconShown() == (row.tray == 0),
                   row.tray ? L"no icon in the notification area (tray=1)" : L"icon in the notification area");
            ExpectMenu(v, ClockCaption(later.hour, later.minute) + L" (grey) | ---- | 再設定 | 終了する",
                       L"icon menu: armed");
            ChooseInIconMenu(v, L"終了する");
        } else {
            v.WaitForm();
            Pause(3000);
            Expect(v.FormShown() && v.TaskbarButtonShown(), L"not armed: window and taskbar button stay");
            ExpectMenu(v, L"残りｘ分 (grey) | ---- | 再設定 (grey) | 終了する", L"icon menu: not armed");
            Click(v.Control("BitBtn3"));
        }
        ExpectExit(v, 10000, L"quit");
    }
}

// Started from Startup with a saved time that never comes: the refusal is
// told and the window stays, so the user sees why.
void AutoStartRefused() {
    AppFolder folder;
    folder.WriteSettings(Settings(24, 30, 30, 1, 1, 0));
    Velmora v(folder);
    if (!v.Start(L"s")) return;
    Box box = WaitBox(v.Pid(), 15000);
    if (!Expect(box.hwnd != nullptr, L"a box at start")) return;
    ExpectEq(box.caption, L"Velmora", L"box caption");
    ExpectEq(box.text, L"'24' は 0 から 23 までの時ではありません.", L"box text");
    Answer(box, IDOK, L"OK");
    v.WaitForm();
    Pause(3000);
    Expect(v.FormShown() && v.TaskbarButtonShown(), L"not armed: window and taskbar button stay");
    Expect(!v.IconShown(), L"no icon in the notification area");
    ExpectEq(v.Text("hour"), L"24", L"the saved hour shown as it is");
    Click(v.Control("BitBtn3"));
    ExpectExit(v, 10000, L"ソフトの終了");
    ExpectIni(folder.Settings(), Saved(L"24", L"30", L"30", L"1", L"1", L"0"), L"settings kept");
}

// The help page missing beside the program: a box names it and says why.
void UnopenableHelp() {
    AppFolder folder;
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    Click(v.Control("BitBtn2"));
    Box box = WaitBox(v.Pid(), 10000);
    if (!Expect(box.hwnd != nullptr, L"a box after Help")) return;
    ExpectEq(box.caption, L"Velmora", L"box caption");
    std::wstring page = JoinPath(folder.Dir(), L"Velmora.html");
    std::vector<std::wstring> lines;
    for (std::size_t at = 0;;) {
        std::size_t end = box.text.find(L'\n', at);
        lines.push_back(box.text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
        if (end == std::wstring::npos) break;
        at = end + 1;
    }
    if (Expect(lines.size() == 3, L"three lines: " + Quoted(box.text))) {
        ExpectEq(lines[0], L"ヘルプを開けませんでした。", L"what failed");
        Expect(SameNoCase(lines[1], page), L"the page named: " + Quoted(lines[1]) + L", expected " + page);
        ExpectEq(lines[2], SystemText(ERROR_FILE_NOT_FOUND), L"the system's reason");
    }
    Answer(box, IDOK, L"OK");
    Expect(v.Running() && v.FormShown() && IsWindowEnabled(v.Form()), L"after OK: running, window shown and usable");
    Click(v.Control("BitBtn3"));
    ExpectExit(v, 10000, L"ソフトの終了");
}

void UnwritableSettings() {
    struct Row {
        const wchar_t* what;
        bool folderInstead;  // a folder where the file should be
    };
    const Row rows[] = {{L"Velmora.ini read-only", false}, {L"a folder named Velmora.ini", true}};
    // Spelled differently from what Velmora writes, so that it must write.
    const std::string text =
        "[Time]\r\nhour=$08\r\nminute=15\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n";
    for (const Row& row : rows) {
        Log(row.what);
        AppFolder folder;
        std::wstring file = folder.Settings();
        if (row.folderInstead) {
            Expect(CreateDirectoryW(file.c_str(), nullptr) != FALSE, L"a folder in the settings file's place");
        } else {
            // The attribute alone, though Wine run by root would open the file for writing.
            folder.WriteSettings(text);
            Expect(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE, L"Velmora.ini made read-only");
        }
        Velmora v(folder);
        if (!v.Start() || !v.WaitForm()) return;
        ExpectEq(v.Text("hour"), row.folderInstead ? L"23" : L"8", L"hour loaded");
        Click(v.Control("BitBtn3"));
        Box box = WaitBox(v.Pid(), 10000);
        if (Expect(box.hwnd != nullptr, L"a box on closing")) {
            Expect(ContainsNoCase(box.text, file), L"box names the file: " + Quoted(box.text));
            const std::wstring reason = SystemText(ERROR_ACCESS_DENIED);
            Expect(box.text.find(L"に書き込めません。\n" + reason) != std::wstring::npos,
                   L"box says に書き込めません。 with the system's reason: " + Quoted(box.text));
            Answer(box, IDOK, L"OK");
        }
        ExpectExit(v, 10000, L"after the box");
        if (!row.folderInstead) {
            std::vector<std::wstring> lines = ReadLines(file);
            Expect(lines.size() > 1 && lines[1] == L"hour=$08", L"the read-only file is unchanged");
            Expect((GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY) != 0, L"and still read-only");
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}

// A big settings file looked at from outside all through a quit: it is
// there every time, never shorter than before, and then holds the values.
struct SizeWatch {
    std::wstring path;
    unsigned long long smallest = ~0ull;
    unsigned looks = 0, missing = 0;
    volatile LONG stop = 0;
};

DWORD WINAPI WatchSize(void* data) {
    auto* watch = static_cast<SizeWatch*>(data);
    while (!watch->stop) {
        // By name only: an open handle would itself keep the file from being replaced.
        WIN32_FILE_ATTRIBUTE_DATA info;
        if (!GetFileAttributesExW(watch->path.c_str(), GetFileExInfoStandard, &info)) {
            ++watch->missing;
            continue;
        }
        unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        if (size < watch->smallest) watch->smallest = size;
        ++watch->looks;
    }
    return 0;
}

void LargeSettingsQuit() {
    AppFolder folder;
    std::string junk;
    while (junk.size() < (3u << 20)) junk += "; kept by hand: this line is none of Velmora's business\r\n";
    const std::string text = junk + "[Time]\r\nhour=$08\r\n";
    folder.WriteSettings(text);
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    ExpectEq(v.Text("hour"), L"8", L"hour loaded from behind 3 MB of other lines");
    SizeWatch watch;
    watch.path = folder.Settings();
    HANDLE watcher = CreateThread(nullptr, 0, WatchSize, &watch, 0, nullptr);
    Pause(200);
    Click(v.Control("BitBtn3"));
    ExpectExit(v, 20000, L"ソフトの終了");
    Pause(200);
    InterlockedExchange(&watch.stop, 1);
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    Expect(watch.looks > 0 && watch.missing == 0,
           Fmt(L"the file was there each of %u looks during the quit (missing %u times)", watch.looks, watch.missing));
    Expect(watch.smallest >= text.size(),
           Fmt(L"never shorter than before: at least %llu bytes, it had %u", watch.smallest,
               static_cast<unsigned>(text.size())));
    std::string after = ReadBytes(folder.Settings());
    Expect(after.compare(0, junk.size(), junk) == 0, L"the other lines kept as they were");
    Expect(after.substr(junk.size()) ==
               "[Time]\r\nhour=8\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n",
           L"the six values after them: " + Quoted(std::wstring(after.begin() + static_cast<long>(std::min(after.size(), junk.size())), after.end())));
}

// A settings file held open by another program, which shares it with no
// one, while Velmora starts: a box says so, naming the file and the system's
// reason; the file keeps what it holds unless the user chose something.
void UnreadableSettings() {
    const std::string text = "[Time]\r\nhour=$08\r\nminute=15\r\n[Mine]\r\nkeep=1\r\n";
    wchar_t* reason = nullptr;
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                   ERROR_SHARING_VIOLATION, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    std::wstring why = reason ? reason : L"";
    if (reason) LocalFree(reason);
    while (!why.empty() && (why.back() == L'\n' || why.back() == L'\r' || why.back() == L' ')) why.pop_back();
    // Started by hand or from Startup (armed by the switch, which is no
    // choice of the user's); the close writes only what the user chose, and
    // says that it took the place of what could not be read.
    struct Row {
        const wchar_t* what;
        const wchar_t* argument;
        bool chooses;
    };
    const Row rows[] = {{L"the user changes nothing", L"", false},
                        {L"the user changes an option", L"", true},
                        {L"started armed, quit from the icon's menu", L"s", false},
                        {L"started armed, re-set from the icon's menu", L"s", true}};
    for (const Row& row : rows) {
        Log(row.what);
        const bool armed = row.argument[0] != 0;
        AppFolder folder;
        folder.WriteSettings(text);
        HANDLE holder = CreateFileW(folder.Settings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (!Expect(holder != INVALID_HANDLE_VALUE, L"Velmora.ini held open, shared with no one")) return;
        Velmora v(folder);
        if (!v.Start(row.argument)) return;
        Box box = WaitBox(v.Pid(), 15000);
        if (Expect(box.hwnd != nullptr, L"a box at start")) {
            ExpectEq(box.caption, L"Velmora", L"its caption");
            Expect(ContainsNoCase(box.text, folder.Settings() + L" を読み込めません。"),
                   L"it names the file it cannot read: " + Quoted(box.text));
            Expect(!why.empty() && box.text.find(why) != std::wstring::npos, L"with the system's reason: " + Quoted(why));
            Answer(box, IDOK, L"OK");
        }
        CloseHandle(holder);
        if (armed) {
            if (!WaitArmedLook(v, L"armed from the defaults")) return;
            if (row.chooses) {
                ResetFromIconMenu(v);
                Click(v.Control("BitBtn3"));
            } else {
                ChooseInIconMenu(v, L"終了する");
            }
        } else {
            if (!v.WaitForm()) return;
            ExpectEq(v.Text("hour"), L"23", L"the defaults shown");
            if (row.chooses) {
                v.SelectPage(1);
                Click(v.Control("CheckBox1"));
                Expect(WaitUntil([&] { return v.Checked("CheckBox1"); }, 3000), L"icon option ticked");
            }
            Click(v.Control("BitBtn3"));
        }
        if (row.chooses) {
            Box told = WaitBox(v.Pid(), 10000);
            if (Expect(told.hwnd != nullptr, L"a box at the close")) {
                Expect(ContainsNoCase(told.text, L"起動時に読み込めなかった " + folder.Settings() +
                                                     L" の設定を、いまの設定で置き換えました。"),
                       L"it says the file took the user's settings: " + Quoted(told.text));
                Answer(told, IDOK, L"OK");
            }
        } else {
            Expect(!WaitBox(v.Pid(), 1500).hwnd, L"no box at the close");
        }
        ExpectExit(v, 10000, L"the close");
        if (row.chooses)
            ExpectIni(folder.Settings(),
                      {{L"Time", L"hour", L"23"}, {L"Time", L"minute", L"59"}, {L"Time", L"ExitTimer", L"30"},
                       {L"Mine", L"keep", L"1"}, {L"Option", L"mode1", L"1"}, {L"Option", L"mode2", L"1"},
                       {L"Option", L"tray", armed ? L"0" : L"1"}},
                      L"what the user chose written, the rest kept");
        else
            Expect(ReadBytes(folder.Settings()) == text, L"Velmora.ini untouched");
    }
}

// The live window against the designed table, then two keys.
void Window() {
    AppFolder folder;
    Clock later = FarFromNow();
    folder.WriteSettings(Settings(later.hour, later.minute, 45, 1, 1, 0));
    CopyFileTo(g_setup.helpPage, JoinPath(folder.Dir(), L"Velmora.html"));
    PageOpenRecorder pages;
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    HWND form = v.Form();

    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ExpectEq(dpi, g_setup.dpi, L"the desktop's DPI");
    auto scaled = [&](int designed) { return MulDiv(designed, dpi, 96); };
    // Exactly the design at 96 DPI; scaled, within a pixel, at any other.
    auto fits = [&](long actual, int designed) {
        long want = scaled(designed);
        return dpi == 96 ? actual == want : (actual >= want - 1 && actual <= want + 1);
    };

    ExpectEq(TextOf(form), L"Velmora", L"caption");
    RECT client{};
    GetClientRect(form, &client);
    Expect(fits(client.right, DesignedClientWidth) && fits(client.bottom, DesignedClientHeight),
           Fmt(L"client size %ldx%ld (designed %dx%d)", client.right, client.bottom, DesignedClientWidth,
               DesignedClientHeight));
    Expect(!(GetWindowLongW(form, GWL_STYLE) & WS_SYSMENU), L"no system menu");

    const std::wstring edits[][2] = {{L"hour", Num(later.hour)}, {L"minute", Num(later.minute)}, {L"ExitTimer", L"45"}};
    // A page's controls are made when it is first shown: look at each once.
    for (int page : {2, 1, 0})
        if (!v.SelectPage(page)) return;
    for (const LiveControl& c : MapControls(form)) {
        const DesignedControl& row = *c.row;
        std::wstring name = Designed(row.name) + L" (" + KindName(row.kind) + L")";
        if (!c.hwnd) {
            Expect(false, name + L": no such control in the window");
            continue;
        }
        std::vector<std::wstring> wrong;
        std::wstring cls = ClassOf(c.hwnd);
        if (!SameNoCase(cls, NativeClass(row.kind))) wrong.push_back(L"class " + cls + L", expected " + NativeClass(row.kind));

        LONG type = GetWindowLongW(c.hwnd, GWL_STYLE) & 0x0F;
        if ((row.kind == ControlKind::BitBtn || row.kind == ControlKind::Button) &&
            type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)
            wrong.push_back(L"not a push button");
        if (row.kind == ControlKind::RadioButton && type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)
            wrong.push_back(L"not a radio button");
        if (row.kind == ControlKind::CheckBox && type != BS_CHECKBOX && type != BS_AUTOCHECKBOX)
            wrong.push_back(L"not a check box");

        // A group box's caption is its frame's, and the frame covers it.
        HWND textWindow = c.hwnd;
        if (row.kind == ControlKind::GroupBox) {
            textWindow = nullptr;
            for (HWND child : ChildrenOf(c.hwnd))
                if (IsGroupFrame(child)) textWindow = child;
            RECT inner{}, frame = PlaceIn(textWindow, c.hwnd);
            GetClientRect(c.hwnd, &inner);
            if (!textWindow || frame.left != 0 || frame.top != 0 || frame.right != inner.right ||
                frame.bottom != inner.bottom)
                wrong.push_back(L"no group frame covering it");
        }
        std::wstring expected = ShownCaption(row), text = TextOf(textWindow);
        for (const auto& e : edits)
            if (Designed(row.name) == e[0]) expected = e[1];
        bool hasText = row.kind != ControlKind::UpDown && row.kind != ControlKind::PageControl;
        if (hasText && text != expected) wrong.push_back(L"text " + Quoted(text) + L", expected " + Quoted(expected));
        // A label shows its whole text: nothing cut off at its right edge.
        int textWidth = 0, labelWidth = 0;
        if (row.kind == ControlKind::Label) {
            if (!MeasureText(c.hwnd, row, textWidth, labelWidth))
                wrong.push_back(L"text not measured");
            else if (textWidth > labelWidth + 1 && !SubstituteFontRunsWide(row.name))  // a pixel of an edge is not seen
                wrong.push_back(Fmt(L"text cut off: it needs %d px, the label is %d px wide", textWidth, labelWidth));
            else if (textWidth > labelWidth + 1)
                Log(Fmt(L"note: %ls keeps its designed width: Wine's substitute font needs %d px, the label is %d px",
                        name.c_str(), textWidth, labelWidth));
        }

        bool enabledWanted = !(std::strcmp(row.name, "ExitTimer") == 0 || std::strcmp(row.name, "Label3") == 0);
        bool enabled = IsWindowEnabled(c.hwnd) != FALSE;
        if (enabled != enabledWanted) wrong.push_back(enabled ? L"enabled, expected disabled" : L"disabled, expected enabled");

        RECT r = PlaceIn(c.hwnd, c.container);
        long w = r.right - r.left, h = r.bottom - r.top;
        if (!fits(r.left, row.left) || !fits(r.top, row.top) || !fits(w, row.width) || !fits(h, row.height))
            wrong.push_back(Fmt(L"at %ld,%ld %ldx%ld in its parent, designed %d,%d %dx%d", r.left, r.top, w, h,
                                row.left, row.top, row.width, row.height) +
                            (dpi == 96 ? L"" : Fmt(L" = %d,%d %dx%d here", scaled(row.left), scaled(row.top),
                                                   scaled(row.width), scaled(row.height))));
        std::wstring summary = name + (hasText ? L" " + Quoted(text) : L"") + (enabled ? L" enabled" : L" disabled") +
                               Fmt(L" at %ld,%ld %ldx%ld", r.left, r.top, w, h);
        std::wstring problems;
        for (const std::wstring& p : wrong) problems += L"; " + p;
        Expect(wrong.empty(), wrong.empty() ? summary : name + problems);
    }

    // Side by side as designed: no control covers part of a neighbour it
    // does not cover in the design (the pages lie on top of each other).
    std::vector<LiveControl> live = MapControls(form);
    auto designedRect = [](const DesignedControl& r) { return RECT{r.left, r.top, r.left + r.width, r.top + r.height}; };
    std::wstring overlaps;
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            if (!live[i].hwnd || !live[j].hwnd || live[i].container != live[j].container) continue;
            RECT a = designedRect(*live[i].row), b = designedRect(*live[j].row), both;
            if (IntersectRect(&both, &a, &b)) continue;
            a = WindowRect(live[i].hwnd);
            b = WindowRect(live[j].hwnd);
            if (IntersectRect(&both, &a, &b))
                overlaps += L" " + Designed(live[i].row->name) + L"/" + Designed(live[j].row->name) +
                            Fmt(L" (%ldx%ld)", both.right - both.left, both.bottom - both.top);
        }
    Expect(overlaps.empty(), overlaps.empty() ? std::wstring(L"no control overlaps a neighbour")
                                              : L"controls overlapping:" + overlaps);

    HWND tabs = v.Control("PageControl1");
    std::wstring tabTexts;
    for (const std::wstring& t : TabTexts(tabs)) tabTexts += (tabTexts.empty() ? L"" : L" | ") + t;
    ExpectEq(tabTexts, L"動作設定Ⅰ | 動作設定Ⅱ | About", L"tabs");
    Expect(IsWindowVisible(v.Control("TabSheet1")) && !IsWindowVisible(v.Control("TabSheet2")) &&
               !IsWindowVisible(v.Control("TabSheet3")),
           L"the first page is the one shown");

    // Enter in an edit presses 設定終了.
    DWORD thread = GetWindowThreadProcessId(form, nullptr);
    auto focusOf = [&] {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        GetGUIThreadInfo(thread, &gui);
        return gui.hwndFocus;
    };
    HWND hour = v.Control("hour");
    PostMessageW(hour, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(hour, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Expect(WaitUntil([&] { return focusOf() == hour; }, 3000), L"a click puts the focus in the hour edit");
    PostKey(hour, VK_RETURN);
    WaitArmedLook(v, L"Enter in the hour edit");
    ExpectMenu(v, ClockCaption(later.hour, later.minute) + L" (grey) | ---- | 再設定 | 終了する", L"icon menu: armed");
    ResetFromIconMenu(v);
    // The window comes to the front a moment after it shows (the icon's menu
    // had put the application's window there); keys are pressed after that.
    Expect(WaitUntil([&] { return focusOf() && (focusOf() == form || IsChild(form, focusOf())); }, 5000),
           L"after 再設定 the focus is in the window");

    // Alt+H, to whichever control has the focus: the help button.
    HWND focus = focusOf() ? focusOf() : form;
    Log(L"focus on " + ClassOf(focus) + L" " + Quoted(TextOf(focus)));
    PostKey(focus, 'H', true);
    std::wstring page = JoinPath(folder.Dir(), L"Velmora.html");
    bool opened = WaitUntil(
        [&] {
            for (const std::wstring& p : pages.Opened())
                if (SameNoCase(p, page)) return true;
            return false;
        },
        10000, 100);
    std::wstring seen;
    for (const std::wstring& p : pages.Opened()) seen += Quoted(p) + L" ";
    Expect(opened, L"Alt+H opened the help page " + page + L"; opened: " + (seen.empty() ? L"nothing" : seen));
    Pause(500);
    Expect(v.Running() && v.FormShown() && !FindBox(v.Pid()).hwnd, L"after Help: still running, window shown, no box");
    Click(v.Control("BitBtn3"));
    ExpectExit(v, 10000, L"ソフトの終了");
}

void Pictures() {
    AppFolder folder;
    Velmora v(folder);
    if (!v.Start() || !v.WaitForm()) return;
    HWND form = v.Form();
    // The pointer rests beside the window, so no control's tip covers the
    // pictures; the icon menu opens there.
    RECT placed = WindowRect(form);
    SetCursorPos(placed.right + 16, placed.bottom + 16);
    // The window scenario measures labels in the font the driver makes for
    // them: each shown label must look as that font draws its text.
    auto labelsAsDrawn = [&] {
        for (const LiveControl& c : MapControls(form)) {
            if (c.row->kind != ControlKind::Label || !c.hwnd || !IsWindowVisible(c.hwnd)) continue;
            std::wstring how;
            bool same = DrawnInDesignedFont(c.hwnd, *c.row, how);
            Expect(same, Designed(c.row->name) + L" on screen as the driver's font draws it: " + how);
        }
    };
    Settle(form, 500);
    Screenshot(L"page1", WindowRect(form));
    labelsAsDrawn();
    for (int page = 1; page < 3; ++page) {
        v.SelectPage(page);
        Settle(form, 500);
        Screenshot(Fmt(L"page%d", page + 1), WindowRect(form));
        labelsAsDrawn();
    }
    v.SelectPage(0);
    Clock at;
    Box box;
    if (!ArmAndAsk(v, at, box)) return;
    Settle(box.hwnd, 500);
    Screenshot(L"question", WindowRect(box.hwnd));
    IconMenu menu(v);
    if (menu.Open()) {
        Settle(menu.Window(), 500);
        Screenshot(L"menu", menu.Rect());
        Log(L"icon menu: " + DescribeMenu(menu.Items()));
        menu.Close();
    }
    Answer(box, IDNO, L"No");
    ExpectExit(v, 10000, L"after No");
}

// The menu reader against a menu of our own whose items we know: texts with
// every digit, grey items, separators, the highlight as the arrow keys move
// it (the menu's owner is told which item is selected), a letter the reader
// does not know, and choosing an item the way the icon menu's are chosen.
void MenuReader() {
    struct Row {
        TestMenuEntry entry;
        const wchar_t* reads;  // what the reader must make of it; null: the text itself
    };
    const Row rows[] = {
        {{ClockCaption(23, 59), true}, nullptr},
        {{L"-"}, nullptr},
        {{L"残り10分"}, nullptr},
        {{L"残り8分", true}, nullptr},
        {{L"残り0分"}, nullptr},
        {{L"残りｘ分"}, nullptr},
        {{L"12:34:56:78:90"}, nullptr},
        {{ClockCaption(7, 1)}, nullptr},
        {{L"-"}, nullptr},
        {{L"再設定", true}, nullptr},
        // No 秒 or 間 among the reader's letters: they must not pass for one.
        {{L"残り5秒"}, L"残り5?"},
        {{L"終了時間"}, L"終了時?"},
        {{L"終了する"}, nullptr},
    };
    std::vector<TestMenuEntry> entries;
    for (const Row& r : rows) entries.push_back(r.entry);
    auto truth = [&](int selected) {
        std::wstring s;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!s.empty()) s += L" | ";
            if (entries[i].text == L"-") {
                s += L"----";
                continue;
            }
            s += (rows[i].reads ? std::wstring(rows[i].reads) : entries[i].text) +
                 (entries[i].grey ? L" (grey)" : L"") + (static_cast<int>(i) == selected ? L" (lit)" : L"");
        }
        return s;
    };

    // Where Velmora opens its menu: at the mouse pointer.
    POINT at{};
    GetCursorPos(&at);
    TestMenu menu(entries, at);
    if (!menu.Open()) return;
    HWND window = menu.Window();
    Picture shown = CaptureMenu(window);
    MenuReading first = ReadMenu(shown);
    Log(L"read: " + first.details);
    ExpectEq(DescribeMenu(first.items, true), truth(-1), L"the test menu, nothing selected");
    // Like 0 and 8, or 1 and 2: in this font no letter passes for another.
    LetterLikeness alike = MostAlikeLetters();
    Expect(alike.a != 0 && alike.score > kLetterAccepted,
           Fmt(L"the reader's letters stay apart: the closest, %lc as %lc, scores %.3f (a letter is read under %.2f)",
               alike.a, alike.b, alike.score, kLetterAccepted));
    Screenshot(L"test_menu", WindowRect(window));

    int selectable = 0;
    for (const TestMenuEntry& e : entries) selectable += e.text != L"-";
    int selected = menu.Selected();
    ExpectEq(selected, -1, L"nothing selected at first");
    // Down through every item and round to the first again.
    for (int step = 1; step <= selectable + 1; ++step) {
        PostKey(window, VK_DOWN);
        int now = menu.WaitSelectedOtherThan(selected);
        if (!Expect(now != selected, Fmt(L"down arrow %d: the menu selected item %d", step, now + 1))) return;
        selected = now;
        Picture next = WaitMenuChange(window, shown);
        if (!Expect(!next.pixels.empty(), L"the menu drew the new highlight")) next = CaptureMenu(window);
        shown = std::move(next);
        ExpectEq(DescribeMenu(ReadMenu(shown).items, true), truth(selected),
                 Fmt(L"the test menu after %d down arrow(s)", step));
        if (step == 3) Screenshot(L"test_menu_lit", WindowRect(window));
    }

    const std::wstring last = entries.back().text;
    ChooseInMenu(window, last);
    ExpectEq(menu.Chosen(5000), static_cast<long long>(entries.size()), L"the menu returned the command of " + last);
}

struct Scenario {
    const wchar_t* name;
    void (*run)();
};

const Scenario kScenarios[] = {
    {L"first_start", FirstStart},
    {L"odd_settings", OddSettings},
    {L"question_no", QuestionNo},
    {L"shutdown_after_yes", [] { Shutdown(true); }},
    {L"shutdown_without_question", [] { Shutdown(false); }},
    {L"menu_exit_while_asking", MenuExitWhileAsking},
    {L"reset_while_asking", ResetWhileAsking},
    {L"countdown", Countdown},
    {L"clock_menu_and_reset", ClockMenuAndReset},
    {L"bad_number", BadNumber},
    {L"startup_shortcut", [] { StartupShortcut(L"app", true); }},
    // Letters of code page 932 in the folder's name, on a system whose own
    // code page is not 932: the target must still be the real path.
    {L"startup_shortcut_japanese_folder", [] {
         Expect(GetACP() != 932, Fmt(L"the system's code page is %u, not 932", GetACP()));
         StartupShortcut(L"ソフト置き場", false);
     }},
    {L"autostart_switch", AutoStartSwitch},
    {L"autostart_refused", AutoStartRefused},
    {L"unopenable_help", UnopenableHelp},
    {L"unwritable_settings", UnwritableSettings},
    {L"session_end_with_notepad", [] { EndOfSession(L"own"); }},
    {L"session_end_two_instances", [] { EndOfSession(L"two"); }},
    {L"session_end_by_another_program", [] { EndOfSession(L"other"); }},
    {L"session_end_unwritable", [] { EndOfSession(L"unwritable"); }},
    {L"large_settings_quit", LargeSettingsQuit},
    {L"unreadable_settings", UnreadableSettings},
    {L"window", Window},
    {L"pictures", Pictures},
    {L"menu_reader", MenuReader},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wstring(argv[1]) == L"--record-session") return RunRecorder(argv[2]);
    if (argc >= 2 && std::wstring(argv[1]) == L"--end-session") return RunEndSession();
    if (argc >= 4 && std::wstring(argv[1]) == L"--record-open") return RunOpenRecorder(argv[2], argv[3]);
    if (argc >= 5 && std::wstring(argv[1]) == L"--test-menu")
        return RunTestMenu(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), std::vector<std::wstring>(argv + 5, argv + argc));
    if (argc < 2) {
        Log(L"usage: velmora_e2e SCENARIO (--velmora EXE | --app-folder DIR) --run DIR [--help-page FILE] [--dpi N]");
        return 2;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        std::wstring option = argv[i], value = argv[i + 1];
        if (option == L"--velmora") g_setup.velmoraExe = DosPath(value);
        if (option == L"--app-folder") g_setup.appFolder = DosPath(value);
        if (option == L"--run") g_setup.runDir = DosPath(value);
        if (option == L"--help-page") g_setup.helpPage = DosPath(value);
        if (option == L"--dpi") g_setup.dpi = _wtoi(value.c_str());
    }
    const Scenario* scenario = nullptr;
    for (const Scenario& s : kScenarios)
        if (argv[1] == std::wstring(s.name)) scenario = &s;
    if (!scenario || (g_setup.velmoraExe.empty() && g_setup.appFolder.empty()) || g_setup.runDir.empty()) {
        Log(std::wstring(L"unknown scenario or missing --velmora/--app-folder/--run: ") + argv[1]);
        return 2;
    }
    Log(std::wstring(L"scenario ") + scenario->name + Fmt(L" at %d DPI in ", g_setup.dpi) + g_setup.runDir);
    scenario->run();
    Log(Failures() ? Fmt(L"%d check(s) failed", Failures()) : std::wstring(L"all checks passed"));
    return Failures() ? 1 : 0;
}
