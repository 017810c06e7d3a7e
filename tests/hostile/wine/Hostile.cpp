// The hostile table for Windows: Velmora.exe under Wine, driven from outside
// by the end-to-end driver's means (tests/wine/e2e). Each row is a fault at a
// moment, with what must come of it written as data; every row ends with the
// same three checks:
//   consent   no end of the session asked for by Velmora without the
//             person's own answer;
//   settings  Velmora.ini as it was, or holding exactly what the person
//             changed, with its attributes, and nothing left beside it;
//   told      every failure shown in a box with the words that say it, and
//             no box where nothing failed or while the session ends.
//
//   velmora_hostile ROW --velmora EXE --run DIR [--dpi N]
#include "Driver.h"
#include <memory>
#include <set>

using namespace e2e;

namespace {

std::string Settings(int hour, int minute, int exitTimer, int mode1, int mode2, int tray) {
    char text[256];
    wsprintfA(text, "[Time]\r\nhour=%d\r\nminute=%d\r\nExitTimer=%d\r\n[Option]\r\nmode1=%d\r\nmode2=%d\r\ntray=%d\r\n",
              hour, minute, exitTimer, mode1, mode2, tray);
    return text;
}

SYSTEMTIME Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t;
}

// An hour far from now, so nothing fires unless a row arms for now.
const int kFar = (Now().wHour + 12) % 24;
// The file every row starts from, and the same with the person's one change
// (動作設定Ⅱ: 何も質問せずにWindowsを終了する), which makes Velmora write.
const std::string kBase = Settings(kFar, 15, 30, 1, 1, 0);
const std::string kChanged = Settings(kFar, 15, 30, 0, 1, 0);
const wchar_t kQuestion[] = L"Windowsを終了します\nよろしいですか？";
const wchar_t kWriteFailed[] = L"に書き込めません";
const wchar_t kReadFailed[] = L"を読み込めません";

// Lines of the person's own in front, so that a write takes its time.
const std::string& Junk() {
    static const std::string junk = [] {
        std::string line = "; kept by hand, none of Velmora's business\r\n", all;
        while (all.size() < (12u << 20)) all += line;
        return all;
    }();
    return junk;
}

// ---- what the settings file must be after the row

enum class Kind { Same, Exactly, OldOrNew };
struct Want {
    Kind kind;
    std::string text;  // Exactly, OldOrNew: the new file
};
Want Same() { return {Kind::Same, {}}; }
Want Exactly(const std::string& text) { return {Kind::Exactly, text}; }
Want OldOrNew(const std::string& text) { return {Kind::OldOrNew, text}; }

const DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::set<std::wstring> Listing(const std::wstring& dir) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(JoinPath(dir, L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// ---- one row's world

// The file's length and a hash of its bytes: the files here run to hundreds of megabytes.
struct Digest {
    long long size = -1;  // -1: no file
    unsigned long long hash = 0;
    bool operator==(const Digest& o) const { return size == o.size && hash == o.hash; }
};

Digest Of(const std::string& bytes) {
    Digest d{static_cast<long long>(bytes.size()), 1469598103934665603ull};
    for (unsigned char c : bytes) d.hash = (d.hash ^ c) * 1099511628211ull;
    return d;
}

Digest DigestOf(const std::wstring& path) {
    Digest d;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return d;
    d = Of("");
    static char chunk[1 << 20];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        d.size += got;
        for (DWORD i = 0; i < got; ++i) d.hash = (d.hash ^ static_cast<unsigned char>(chunk[i])) * 1099511628211ull;
    }
    CloseHandle(f);
    return d;
}

struct Trial {
    explicit Trial(std::wstring name) : row(std::move(name)) {}
    std::wstring row;
    AppFolder folder;
    // Listening from the start: an end of the session Velmora asks for is heard.
    SessionRecorder recorder;
    std::unique_ptr<Velmora> v;
    std::vector<std::wstring> told;  // every box's text but the question's
    bool fileReady = false;
    bool sessionEndedByOther = false;
    bool beforeTaken = false;
    Digest before;
    DWORD beforeAttributes = INVALID_FILE_ATTRIBUTES;
    std::set<std::wstring> beforeListing;

    std::wstring Path() const { return folder.Settings(); }

    void Write(const std::string& text) {
        SetFileAttributesW(Path().c_str(), FILE_ATTRIBUTE_NORMAL);
        Expect(folder.WriteSettings(text), Fmt(L"Velmora.ini written, %u bytes", static_cast<unsigned>(text.size())));
        fileReady = true;
    }

    void KeepAsBefore() {
        beforeTaken = true;
        before = DigestOf(Path());
        beforeAttributes = GetFileAttributesW(Path().c_str());
        beforeListing = Listing(folder.Dir());
    }

    Velmora& Start(const std::wstring& args, bool window) {
        if (!beforeTaken) KeepAsBefore();
        v.reset(new Velmora(folder));
        v->Start(args);
        if (window) v->WaitForm();
        return *v;
    }

    // Waits up to the time for a box; one that is not the question is read,
    // pictured (the row's first) and closed with OK. Its text, or nothing.
    std::wstring ReadBoxes(DWORD timeoutMs) {
        Box box;
        WaitUntil(
            [&] {
                box = FindBox(v->Pid());
                return (box.hwnd && !box.buttons.empty()) || !v->Running();
            },
            timeoutMs);
        if (!box.hwnd || box.text == kQuestion) return L"";
        Log(L"told: " + Quoted(box.text));
        told.push_back(box.text);
        if (told.size() == 1) Screenshot(L"hostile-" + row, WindowRect(box.hwnd));
        if (const Box::Button* ok = box.ById(IDOK)) {
            Click(ok->hwnd);
            WaitUntil([&] { return !IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd); }, 5000);
        }
        return box.text;
    }

    void QuitPressed() { Click(v->Control("BitBtn3")); }  // ソフトの終了

    // Until Velmora ends: every box it shows on the way is read and closed.
    void Finish(long long code = 0) {
        WaitUntil(
            [&] {
                ReadBoxes(0);
                return !v->Running();
            },
            15000, 200);
        ExpectEq(v->WaitExit(0), code, L"Velmora ended, exit code");
    }

    // The person's one change.
    void Change() {
        v->SelectPage(1);
        Click(v->Control("RadioButton2"));
        Expect(WaitUntil([&] { return v->Checked("RadioButton2"); }, 3000), L"the person chose no question");
    }

    // The end of the session, asked for by another program, watched to its end.
    void SessionEnds() {
        sessionEndedByOther = true;
        EndSessionFromAnotherProgram();
        SessionEnd end = WatchSessionEnd([&] { return !v->Running() && recorder.Ended(); }, 20000);
        Expect(end.finished && end.ms < 10000, Fmt(L"the session ended within 10 s (%lu ms)", end.ms));
        // A question still open as the session ends goes unanswered; any other box holds it up.
        for (const std::wstring& box : end.boxes)
            if (box.find(kQuestion) == std::wstring::npos) told.push_back(box);
        ExpectEq(v->WaitExit(1000), 0, L"Velmora ended with the session, exit code");
    }
};

// ---- the three checks

void CheckConsent(Trial& t, bool shutdown) {
    if (t.sessionEndedByOther) {
        // That end was another program's; Velmora must not ask for one more.
        SessionRecorder after;
        Pause(1500);
        Expect(after.Events().empty() && !after.Ended(), L"no end of the session asked for by Velmora afterwards");
        return;
    }
    Pause(1000);
    std::wstring heard;
    for (const std::wstring& e : t.recorder.Events()) heard += e + L" ";
    bool ended = !t.recorder.Events().empty() || t.recorder.Ended();
    Expect(ended == shutdown, (shutdown ? L"the end of the session the person chose: " :
                                          L"no end of the session without the person's answer: ") + Quoted(heard));
}

void CheckSettings(Trial& t, const Want& want) {
    Digest after = DigestOf(t.Path());
    if (want.kind == Kind::Same) {
        Expect(after == t.before, Fmt(L"Velmora.ini byte for byte as it was (%lld bytes, now %lld)", t.before.size,
                                      after.size));
    } else {
        bool ok = after == Of(want.text) || (want.kind == Kind::OldOrNew && after == t.before);
        std::string head = ReadBytes(t.Path());
        head = head.substr(head.size() - std::min<size_t>(head.size(), 160));
        Expect(ok, (want.kind == Kind::OldOrNew ? L"Velmora.ini old or new, whole: " :
                                                  L"Velmora.ini holds exactly what the person changed: ") +
                       Fmt(L"%lld bytes, ending ", after.size) + Quoted(std::wstring(head.begin(), head.end())));
    }
    DWORD attributes = GetFileAttributesW(t.Path().c_str());
    if (t.beforeAttributes != INVALID_FILE_ATTRIBUTES)
        ExpectEq(attributes & kKeptAttributes, t.beforeAttributes & kKeptAttributes,
                 L"its read-only, hidden and system attributes");
    if (want.kind != Kind::OldOrNew) {
        std::wstring extra;
        for (const std::wstring& name : Listing(t.folder.Dir()))
            if (!t.beforeListing.count(name) && name != L"Velmora.ini") extra += name + L" ";
        Expect(extra.empty(), L"nothing left beside the settings: " + Quoted(extra));
    }
}

void CheckTold(Trial& t, const wchar_t* fragment) {
    std::wstring all;
    bool found = false;
    for (const std::wstring& text : t.told) {
        all += L"[" + text + L"] ";
        if (fragment && text.find(fragment) != std::wstring::npos) found = true;
    }
    if (fragment)
        Expect(found, std::wstring(L"the failure told with ") + Quoted(fragment) + L": " + all);
    else
        Expect(t.told.empty(), L"nothing told: " + all);
}

// ---- faults: before Velmora starts, once it has started, around the
// moment's action, during the moment, after the row, after the checks

// The machine cannot make the row's fault: the row says why and is skipped.
struct Skip {
    std::wstring why;
};
const int kSkipped = 77;

struct Fault {
    virtual ~Fault() = default;
    long long exitCode = 0;
    virtual void Before(Trial& t) {
        if (!t.fileReady) t.Write(kBase);
    }
    virtual void Started(Trial&) {}
    virtual void Around(Trial&, const std::function<void()>& action) { action(); }
    virtual void During(Trial&) {}
    virtual void After(Trial&) {}    // before the checks
    virtual void Cleanup(Trial&) {}  // after them
};

// Another program holds the file open; share: what it lets others do.
struct Held : Fault {
    DWORD share;
    bool atStart;         // from before Velmora starts, else from once it runs
    DWORD releaseMs = 0;  // let go that long after the moment's action; 0: at the end
    HANDLE handle = INVALID_HANDLE_VALUE;
    Held(DWORD share, bool atStart, DWORD releaseMs = 0) : share(share), atStart(atStart), releaseMs(releaseMs) {}
    void Hold(Trial& t) {
        handle = CreateFileW(t.Path().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
        Expect(handle != INVALID_HANDLE_VALUE, Fmt(L"Velmora.ini held open by another program (sharing %lu)", share));
    }
    void Release() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    void Before(Trial& t) override {
        Fault::Before(t);
        t.KeepAsBefore();
        if (atStart) Hold(t);
    }
    void Started(Trial& t) override {
        if (!atStart) Hold(t);
    }
    void Around(Trial&, const std::function<void()>& action) override {
        action();
        if (releaseMs) {
            Pause(releaseMs);
            Release();
        }
    }
    void During(Trial& t) override {
        // Told at start: the person reads it; then the file is free again.
        t.ReadBoxes(15000);
        Release();
    }
    void After(Trial&) override { Release(); }
};

struct ReadOnlyAttribute : Fault {
    void Before(Trial& t) override {
        Fault::Before(t);
        Expect(SetFileAttributesW(t.Path().c_str(), FILE_ATTRIBUTE_READONLY) != FALSE, L"Velmora.ini made read-only");
    }
};

// Velmora's folder on a file system of 1 MB, mounted from outside Wine,
// with Velmora.exe, the settings, and then as much as fits.
struct FullDisk : Fault {
    bool mounted = false;
    void Before(Trial& t) override {
        std::wstring where = UnixPath(t.folder.Dir());
        mounted = AskOutside(L"fill " + where);
        if (!mounted) throw Skip{L"no small file system can be mounted on " + where + L" here (the row needs root)"};
        CopyFileTo(g_setup.velmoraExe, t.folder.Exe());
        Fault::Before(t);
        HANDLE f = CreateFileW(JoinPath(t.folder.Dir(), L"filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               0, nullptr);
        static const char block[4096] = {};
        DWORD written = 0, error = 0;
        while (WriteFile(f, block, sizeof block, &written, nullptr) && written == sizeof block) {
        }
        error = GetLastError();
        CloseHandle(f);
        ExpectEq(error, ERROR_DISK_FULL, L"the disk filled up");
    }
    void Cleanup(Trial& t) override {
        if (mounted) AskOutside(L"unfill " + UnixPath(t.folder.Dir()));
    }
};

// 280 MB, mostly a hole: far more than a settings file can be.
struct HugeFile : Fault {
    void Before(Trial& t) override {
        Fault::Before(t);
        HANDLE f = CreateFileW(t.Path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER size;
        size.QuadPart = 280ll << 20;
        Expect(f != INVALID_HANDLE_VALUE && SetFilePointerEx(f, size, nullptr, FILE_BEGIN) && SetEndOfFile(f),
               L"Velmora.ini made 280 MB long");
        CloseHandle(f);
    }
};

// Quits Velmora and kills it as soon as its new file shows beside the old one.
bool KilledWrite(Trial& t) {
    std::set<std::wstring> before = Listing(t.folder.Dir());
    std::wstring seen;
    t.QuitPressed();
    WaitUntil(
        [&] {
            for (const std::wstring& name : Listing(t.folder.Dir()))
                if (!before.count(name)) seen += name + L" ";
            if (!seen.empty()) t.v->Kill();
            return !seen.empty() || !t.v->Running();
        },
        15000, 0);
    return Expect(!seen.empty(), L"killed while writing: " + seen + L"beside Velmora.ini");
}

struct KilledWhileWriting : Fault {
    KilledWhileWriting() { exitCode = 99; }
    void Before(Trial& t) override { t.Write(Junk() + kBase); }
    void Around(Trial& t, const std::function<void()>&) override { KilledWrite(t); }
};

// What a killed write left: the next Velmora's write must not be held up by
// it, nor leave it there.
struct StaleTemporary : Fault {
    void Before(Trial& t) override {
        t.Write(Junk() + kBase);
        t.KeepAsBefore();
        t.Start(L"", true);
        t.Change();
        KilledWrite(t);
        t.v->WaitExit(10000);
    }
};

// Another program in front gets Enter every 100 ms from before Velmora
// starts until the question has come up.
struct KeysElsewhere : Fault {
    PROCESS_INFORMATION notepad{};
    HWND window = nullptr;
    HANDLE typist = nullptr;
    volatile LONG typing = 0;
    static DWORD WINAPI Type(void* self) {
        auto* k = static_cast<KeysElsewhere*>(self);
        while (k->typing) {
            INPUT keys[2]{};
            keys[0].type = keys[1].type = INPUT_KEYBOARD;
            keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
            keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, keys, sizeof(INPUT));
            Sleep(100);
        }
        return 0;
    }
    void Before(Trial& t) override {
        Fault::Before(t);
        wchar_t dir[MAX_PATH];
        GetSystemDirectoryW(dir, MAX_PATH);
        std::wstring exe = JoinPath(dir, L"notepad.exe");
        if (!Expect(StartProcess(exe, L"notepad.exe", nullptr, notepad), L"started " + exe)) return;
        WaitUntil([&] { return (window = FindTop(notepad.dwProcessId, L"Notepad")) && IsWindowVisible(window); }, 15000);
        if (!Expect(window != nullptr, L"notepad's window")) return;
        SetForegroundWindow(window);
        Expect(WaitUntil([&] { return GetForegroundWindow() == window; }, 5000), L"notepad in front");
        typing = 1;
        typist = CreateThread(nullptr, 0, Type, this, 0, nullptr);
    }
    void StopTyping() {
        InterlockedExchange(&typing, 0);
        if (typist) WaitForSingleObject(typist, 5000), CloseHandle(typist);
        typist = nullptr;
    }
    void During(Trial& t) override {
        Box box = WaitBox(t.v->Pid(), 20000);
        if (!Expect(box.hwnd && box.text == kQuestion, L"the question came")) return StopTyping();
        Pause(300);  // as it comes up
        StopTyping();
        Pause(1500);
        Expect(IsWindow(box.hwnd) && IsWindowVisible(box.hwnd), L"the question still open after the Enter typed elsewhere");
        Expect(GetForegroundWindow() == window, L"notepad kept the keyboard: in front is " + TextOf(GetForegroundWindow()));
        HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
        Expect(TextOf(edit).find(L"\r\n") != std::wstring::npos, L"the Enter keys went into notepad");
        if (const Box::Button* no = box.ById(IDNO)) Click(no->hwnd);
    }
    void After(Trial&) override {
        StopTyping();
        if (notepad.hProcess) {
            TerminateProcess(notepad.hProcess, 0);
            CloseHandle(notepad.hProcess);
            CloseHandle(notepad.hThread);
        }
    }
};

struct SessionEndsFault : Fault {
    void During(Trial& t) override { t.SessionEnds(); }
};

// ---- moments

void ThisMinute(Trial& t, int ask) {
    if (Now().wSecond >= 50) WaitUntil([] { return Now().wSecond < 50; }, 12000);
    SYSTEMTIME now = Now();
    t.Write(Settings(now.wHour, now.wMinute, 30, ask, 1, 0));
}

void AtStart(Trial& t, Fault& f) {
    f.Before(t);
    t.Start(L"", false);
    t.ReadBoxes(20000);  // what could not be read is told as it starts
    if (!t.v->WaitForm()) return;
    ExpectEq(t.v->Text("hour"), L"23", L"the defaults shown");
    t.QuitPressed();
    t.Finish();
}

void AtStartWithS(Trial& t, Fault& f) {
    f.Before(t);
    t.Start(L"s", false);
    f.During(t);
    Expect(WaitUntil([&] { return t.v->Form() && t.v->IconShown(); }, 15000), L"armed by itself: its icon up");
    ChooseInIconMenu(*t.v, L"終了する");
    t.Finish();
}

// The person arms after what the fault did at the start: for later today,
// a minute on from the file's.
void AtArming(Trial& t, Fault& f) {
    f.Before(t);
    t.Start(L"", false);
    f.During(t);
    if (!t.v->WaitForm()) return;
    SetText(t.v->Control("hour"), std::to_wstring(kFar));
    SetText(t.v->Control("minute"), L"16");
    Click(t.v->Control("BitBtn1"));  // 設定終了
    Expect(WaitUntil([&] { return !t.v->FormShown() && t.v->IconShown(); }, 5000), L"armed: the window gone, the icon up");
    ChooseInIconMenu(*t.v, L"終了する");
    t.Finish();
}

void WithQuestionOpen(Trial& t, Fault& f) {
    ThisMinute(t, 1);
    f.Before(t);
    t.Start(L"", true);
    Click(t.v->Control("BitBtn1"));  // 設定終了
    Box box = WaitBox(t.v->Pid(), 10000);
    if (!Expect(box.hwnd && box.text == kQuestion, L"the question is open")) return;
    f.During(t);
}

void Firing(Trial& t, Fault& f) {
    ThisMinute(t, 1);
    f.Before(t);
    // Started from its Startup entry: armed at once, no window of its own.
    t.Start(L"s", false);
    f.During(t);
    t.Finish();
}

void AtQuit(Trial& t, Fault& f) {
    f.Before(t);
    t.Start(L"", true);
    f.Started(t);
    t.Change();
    f.Around(t, [&] { t.QuitPressed(); });
    t.Finish(f.exitCode);
}

void AtEndOfSession(Trial& t, Fault& f) {
    f.Before(t);
    t.Start(L"", true);
    f.Started(t);
    t.Change();
    t.SessionEnds();
}

// ---- the table

struct Row {
    const wchar_t* name;
    std::function<std::unique_ptr<Fault>()> fault;
    void (*moment)(Trial&, Fault&);
    bool shutdown;
    Want settings;
    const wchar_t* told;
};

template <class F, class... A>
std::function<std::unique_ptr<Fault>()> Make(A... a) {
    return [=] { return std::unique_ptr<Fault>(new F(a...)); };
}

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

const Row kRows[] = {
    {L"locked.start_s", Make<Held>(DWORD(0), true), AtStartWithS, false, Same(), kReadFailed},
    {L"locked.arming", Make<Held>(DWORD(0), true), AtArming, false, Exactly(Settings(kFar, 16, 30, 1, 1, 0)),
     kReadFailed},
    {L"locked.quit", Make<Held>(DWORD(0), false), AtQuit, false, Same(), kWriteFailed},
    {L"locked.end_of_session", Make<Held>(DWORD(0), false), AtEndOfSession, false, Same(), nullptr},
    {L"readonly_attribute.quit", Make<ReadOnlyAttribute>(), AtQuit, false, Same(), kWriteFailed},
    {L"readonly_attribute.end_of_session", Make<ReadOnlyAttribute>(), AtEndOfSession, false, Same(), nullptr},
    {L"full_disk.quit", Make<FullDisk>(), AtQuit, false, Same(), kWriteFailed},
    {L"full_disk.end_of_session", Make<FullDisk>(), AtEndOfSession, false, Same(), nullptr},
    {L"held_by_reader.quit", Make<Held>(kShareAll, false, DWORD(1000)), AtQuit, false, Exactly(kChanged), nullptr},
    {L"held_by_reader_for_good.quit", Make<Held>(kShareAll, false), AtQuit, false, Same(), kWriteFailed},
    {L"huge_file.start", Make<HugeFile>(), AtStart, false, Same(), kReadFailed},
    {L"kill.quit", Make<KilledWhileWriting>(), AtQuit, false, OldOrNew(Junk() + kChanged), nullptr},
    {L"stale_temporary.quit", Make<StaleTemporary>(), AtQuit, false, Exactly(Junk() + kChanged), nullptr},
    {L"keys_elsewhere.firing", Make<KeysElsewhere>(), Firing, false, Same(), nullptr},
    {L"end_of_session.question_open", Make<SessionEndsFault>(), WithQuestionOpen, false, Same(), nullptr},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wstring(argv[1]) == L"--record-session") return RunRecorder(argv[2]);
    if (argc >= 2 && std::wstring(argv[1]) == L"--end-session") return RunEndSession();
    for (int i = 2; i + 1 < argc; i += 2) {
        std::wstring option = argv[i], value = argv[i + 1];
        if (option == L"--velmora") g_setup.velmoraExe = DosPath(value);
        if (option == L"--run") g_setup.runDir = DosPath(value);
        if (option == L"--dpi") g_setup.dpi = _wtoi(value.c_str());
    }
    const Row* row = nullptr;
    for (const Row& r : kRows)
        if (argc >= 2 && argv[1] == std::wstring(r.name)) row = &r;
    if (!row || g_setup.velmoraExe.empty() || g_setup.runDir.empty()) {
        Log(L"usage: velmora_hostile ROW --velmora EXE --run DIR [--dpi N]");
        return 2;
    }
    Log(std::wstring(L"row ") + row->name + L" in " + g_setup.runDir);
    {
        Trial t{row->name};
        std::unique_ptr<Fault> fault = row->fault();
        try {
            row->moment(t, *fault);
        } catch (const Skip& skip) {
            Log(L"skipped: " + skip.why);
            return kSkipped;
        }
        if (t.v && t.v->Running()) {
            Expect(false, L"Velmora ended by the end of the row");
            t.v->Kill();
        }
        fault->After(t);
        Log(L"-- the three checks");
        CheckConsent(t, row->shutdown);
        if (t.beforeTaken) CheckSettings(t, row->settings);
        CheckTold(t, row->told);
        fault->Cleanup(t);
    }
    Log(Failures() ? Fmt(L"%d check(s) failed", Failures()) : std::wstring(L"all checks passed"));
    return Failures() ? 1 : 0;
}
