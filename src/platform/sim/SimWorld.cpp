// The sim's world: its clock, its timers, the scripted user, the shell's
// side of the notification area, and the run of a process.
#include "CommandLine.h"
#include "ExitSteps.h"
#include "ExtCtrls.h"
#include "Sim.h"
#include "SimInternal.h"
#include "SysUtils.h"
#include "services/Text.h"
#include <cstdlib>
#include <filesystem>
#include <random>

namespace sim {

namespace {
World* g_world = nullptr;
}

World& world() {
    if (!g_world) Reset();
    return *g_world;
}

detail::Internals& detail::internals() {
    static Internals state;
    return state;
}

void Reset() {
    delete g_world;
    g_world = new World();
    auto& in = detail::internals();
    in.timers.clear();
    in.nextHandle = 0x100;
    in.openBoxes.clear();
    if (!in.root.empty()) std::filesystem::remove_all(in.root);
    std::random_device rd;
    in.root = (std::filesystem::temp_directory_path() / ("velmora-sim-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(in.root + "/C");
    MakeDirectory(ExtractDirectory(g_world->exePath));
    MakeDirectory(g_world->startupFolder);
}

std::uint32_t TickCount() { return static_cast<std::uint32_t>(world().tickAtStart + world().now); }

void SetTickCount(std::uint32_t ms) {
    world().tickAtStart = static_cast<std::uint32_t>(ms - world().now);
}

void SetLocalTime(int hour, int minute, int second) {
    std::int64_t ms = (hour * 3600LL + minute * 60LL + second) * 1000LL;
    world().localMsAtStart = ms - static_cast<std::int64_t>(world().now);
}

TSystemTime LocalTime() {
    const std::int64_t day = 86400000LL;
    std::int64_t ms = (world().localMsAtStart + static_cast<std::int64_t>(world().now)) % day;
    if (ms < 0) ms += day;
    TSystemTime t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 18;
    t.wHour = static_cast<std::uint16_t>(ms / 3600000);
    t.wMinute = static_cast<std::uint16_t>(ms / 60000 % 60);
    t.wSecond = static_cast<std::uint16_t>(ms / 1000 % 60);
    t.wMilliseconds = static_cast<std::uint16_t>(ms % 1000);
    return t;
}

namespace detail {
// Delivers every tick that is due by now, one per timer: a late tick is
// not made up.
void DeliverDueTicks() {
    auto& in = internals();
    for (std::size_t i = 0; i < in.timers.size(); ++i) {
        if (in.timers[i].due > world().now) continue;
        TTimer* timer = in.timers[i].timer;
        in.timers[i].due = world().now + timer->Interval();
        timer->Fire();  // may change or remove timers, or end the process
    }
}
}  // namespace detail

void Advance(std::uint32_t ms) {
    auto& in = detail::internals();
    const std::uint64_t until = world().now + ms;
    detail::DeliverDueTicks();
    while (!(Application && Application->Terminated())) {
        std::uint64_t next = UINT64_MAX;
        for (auto& t : in.timers) next = std::min(next, t.due);
        if (next > until) break;
        world().now = std::max(world().now, next);
        detail::DeliverDueTicks();
    }
    world().now = std::max(world().now, until);
}

void Suspend(std::uint32_t ms) { world().now += ms; }

bool AnswerHeldRequest() {
    if (world().heldAnswers.empty()) return false;
    std::function<void()> answer = std::move(world().heldAnswers.front());
    world().heldAnswers.pop_front();
    answer();
    return true;
}

void Type(TEdit* edit, const AnsiString& text) {
    if (edit->Enabled()) edit->UserChangedText(text);
}
void Click(TButton* button) { button->UserClick(); }
void Click(TRadioButton* button) { button->UserClick(); }
void Click(TCheckBox* box) { box->UserClick(); }
void Spin(TUpDown* spinner, int delta) { spinner->UserStep(delta); }
void PressEnter(TControl* focused) { focused->ParentForm()->UserPressEnter(focused); }
bool PressAlt(char letter) { return Application->MainForm()->UserMnemonic(letter); }
void SelectPage(TPageControl* pages, int index) { pages->UserSelectPage(index); }

void Send(TCustomForm* form, unsigned message, std::uint32_t wParam, std::int32_t lParam) {
    TMessage m;
    m.Msg = message;
    m.WParam = wParam;
    m.LParam = lParam;
    form->UserMessage(m);
}

namespace {
// The live form whose window has this handle, if any.
TCustomForm* FormOf(THandle window) {
    auto& windows = detail::internals().windows;
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : dynamic_cast<TCustomForm*>(&found->second->Control());
}

// The callback message the icon was last shown with, as the shell keeps it.
bool CallbackOf(const std::pair<THandle, std::uint32_t>& icon, unsigned& message) {
    const auto& calls = world().notifyCalls;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (!it->accepted || it->data.hWnd != icon.first || it->data.uID != icon.second) continue;
        if (it->message != win::NIM_ADD && it->message != win::NIM_MODIFY) continue;
        if (!(it->data.uFlags & win::NIF_MESSAGE)) continue;
        message = it->data.uCallbackMessage;
        return true;
    }
    return false;
}
}  // namespace

void ClickTrayIcon(unsigned mouseMessage) {
    // The shell sends the callback only for an icon it shows, to the
    // window and with the message the icon was shown with.
    for (const auto& icon : world().icons) {
        unsigned message = 0;
        TCustomForm* form = FormOf(icon.first);
        if (!form || !CallbackOf(icon, message)) continue;
        Send(form, message, icon.second, static_cast<std::int32_t>(mouseMessage));
        return;
    }
}

void ChooseFromIconMenu(TMenuItem* item) {
    auto before = std::move(world().onPopup);
    world().onPopup = [item](TPopupMenu&, const PopupCall&) { return item; };
    ClickTrayIcon();
    world().onPopup = std::move(before);
}

void ClickNotice() {
    if (world().notices.empty() || !world().notices.back().shown) return;
    const TNotifyIconData& shownFrom = world().notices.back().icon;
    const std::pair<THandle, std::uint32_t> icon{shownFrom.hWnd, shownFrom.uID};
    unsigned message = 0;
    TCustomForm* form = FormOf(icon.first);
    if (!world().icons.count(icon) || !form || !CallbackOf(icon, message)) return;
    Send(form, message, icon.second, static_cast<std::int32_t>(win::NIN_BALLOONUSERCLICK));
}

void RestartShell() {
    world().icons.clear();
    // Broadcast to every top-level window.
    std::vector<TCustomForm*> forms;
    for (const auto& [handle, peer] : detail::internals().windows)
        if (auto* form = dynamic_cast<TCustomForm*>(&peer->Control()); form && !form->Parent()) forms.push_back(form);
    for (TCustomForm* form : forms) Send(form, kTaskbarCreated);
}

int PushCount(TControl* control, Prop what) {
    auto* peer = dynamic_cast<detail::SimPeer*>(control->Peer());
    if (!peer) return 0;
    int n = 0;
    for (Prop p : peer->pushes)
        if (p == what) ++n;
    return n;
}

int RunProcess(const AnsiString& arguments, std::function<void()> user, int (*entry)()) {
    World& w = world();
    w.commandLine = arguments;
    ForgetCommandLine();  // a new process: its own command line
    w.user = std::move(user);
    int code = -1;
    try {
        // As the real entry point: an application object, the program's
        // main, then the exit steps and the end of the process.
        TApplication application;
        Halt(entry());
    } catch (const ProcessEnded& ended) {
        code = ended.code;
    }
    detail::internals().timers.clear();
    return code;
}

AnsiString SystemErrorText(unsigned code) { return "システム エラー " + IntToStr(static_cast<std::int32_t>(code)); }

}  // namespace sim

namespace sim::detail {

sys::Result SystemFailure(unsigned code) {
    return sys::Failure(SystemErrorText(code), code == win::ERROR_FILE_NOT_FOUND || code == win::ERROR_PATH_NOT_FOUND);
}

bool Utf16Units(const AnsiString& text, std::size_t& units) {
    std::u16string converted;
    if (!sys::Cp932ToUtf16(text, converted)) return false;
    units = converted.size();
    return true;
}

void Give(bool hold, sys::Answer answered, sys::Result result) {
    if (hold)
        world().heldAnswers.push_back([answered = std::move(answered), result] { answered(result); });
    else
        answered(result);
}

}  // namespace sim::detail
