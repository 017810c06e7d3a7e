// The system services, as the sim provides them.
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "ProfileFile.h"
#include "Services.h"
#include "ShellApi.h"
#include "Sim.h"
#include "SimInternal.h"
#include "SysUtils.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using sim::world;
using sim::detail::internals;

namespace sim {

AnsiString ExtractDirectory(const AnsiString& path) {
    auto at = path.rfind('\\');
    return at == AnsiString::npos ? AnsiString() : path.substr(0, at + 1);
}

std::string HostPath(const AnsiString& windowsPath) {
    // Only drive C: exists; anything else maps nowhere.
    if (windowsPath.size() < 3 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') || windowsPath[1] != ':' ||
        windowsPath[2] != '\\')
        return std::string();
    std::string host = internals().root + "/C";
    for (std::size_t i = 2; i < windowsPath.size(); ++i) host += windowsPath[i] == '\\' ? '/' : windowsPath[i];
    return host;
}

void WriteFile(const AnsiString& windowsPath, const std::string& content) {
    std::ofstream out(HostPath(windowsPath), std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const AnsiString& windowsPath) {
    std::ifstream in(HostPath(windowsPath), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const AnsiString& windowsPath) {
    std::error_code ec;
    return fs::is_regular_file(HostPath(windowsPath), ec);
}

void MakeDirectory(const AnsiString& windowsPath) {
    std::string host = HostPath(windowsPath);
    if (!host.empty()) fs::create_directories(host);
}

}  // namespace sim

namespace {
bool IsReadOnly(const AnsiString& path) { return world().readOnly.count(path) != 0; }

bool ReadHostText(const std::string& host, std::string& text) {
    std::error_code ec;
    if (host.empty() || !fs::is_regular_file(host, ec)) return false;
    std::ifstream in(host, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}
}  // namespace

namespace sys {

AnsiString CommandLine() {
    ++world().commandLineReads;
    AnsiString line = "\"" + world().exePath + "\"";
    if (!world().commandLine.empty()) line += " " + world().commandLine;
    return line;
}

AnsiString ModuleFileName() { return world().exePath; }

void EndProcess(int code) { throw sim::ProcessEnded{code}; }

void AwaitEndOfProcess() {
    world().endedBySystem = true;
    throw sim::ProcessEnded{0};
}

std::uint32_t GetTickCount() { return sim::TickCount(); }

void GetLocalTime(TSystemTime& time) { time = sim::LocalTime(); }

bool ExitWindowsEx(unsigned flags, unsigned, AnsiString& failure) {
    world().shutdownRequests.push_back(flags);
    if (world().shutdownSucceeds) return true;
    failure = world().shutdownFailure;
    return false;
}

void SetWindowCaption(THandle, const AnsiString&) {}

bool ShowWindow(THandle window, int command) {
    if (Application && window == Application->Handle()) world().taskbarButtonVisible = command != win::SW_HIDE;
    return true;
}

bool SetForegroundWindow(THandle window) {
    world().foregroundCalls.push_back(window);
    return true;
}

bool GetCursorPos(int& x, int& y) {
    x = world().cursorX;
    y = world().cursorY;
    return true;
}

bool Shell_NotifyIcon(unsigned message, const TNotifyIconData& data) {
    auto key = std::make_pair(data.hWnd, data.uID);
    bool accepted = false;
    if (message == win::NIM_ADD) {
        // The system refuses a second add for the same window and identifier.
        accepted = world().trayAvailable && data.cbSize == sizeof(TNotifyIconData) && data.hWnd != 0 &&
                   world().icons.insert(key).second;
    } else if (message == win::NIM_DELETE) {
        accepted = world().icons.erase(key) != 0;
    }
    world().notifyCalls.push_back({message, data, accepted});
    return accepted;
}

unsigned TaskbarCreatedMessage() { return sim::kTaskbarCreated; }

THandle ApplicationIconHandle() { return 0x1C0; }

bool ShellExecute(const AnsiString& address, int showCommand, AnsiString& failure) {
    world().shellCalls.push_back({address, showCommand});
    if (world().shellSucceeds) return true;
    failure = world().shellFailure;
    return false;
}

bool WinHelp(THandle, const AnsiString& helpFile, unsigned command, std::uint32_t data) {
    world().helpCalls.push_back({helpFile, command, data});
    return world().helpAvailable;
}

std::FILE* OpenFile(const AnsiString& path, const char* mode) {
    std::string host = sim::HostPath(path);
    if (host.empty()) return nullptr;
    std::error_code ec;
    if (fs::is_directory(host, ec)) return nullptr;
    bool writing = std::strpbrk(mode, "wa+") != nullptr;
    if (writing && IsReadOnly(path)) return nullptr;
    if (!writing && world().unreadable.count(path)) return nullptr;
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m += *p;
    return std::fopen(host.c_str(), m.c_str());
}

bool DeleteFile(const AnsiString& path, unsigned& error) {
    std::string host = sim::HostPath(path);
    std::error_code ec;
    if (host.empty() || !fs::exists(fs::path(host).parent_path(), ec)) {
        error = win::ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (!fs::exists(host, ec)) {
        error = win::ERROR_FILE_NOT_FOUND;
        return false;
    }
    if (IsReadOnly(path) || fs::is_directory(host, ec)) {
        error = win::ERROR_ACCESS_DENIED;
        return false;
    }
    fs::remove(host, ec);
    error = 0;
    return true;
}

bool DirectoryExists(const AnsiString& path) {
    std::string host = sim::HostPath(path);
    std::error_code ec;
    return !host.empty() && fs::is_directory(host, ec);
}

FileRead ReadWholeFile(const AnsiString& path, std::string& bytes, AnsiString& failure) {
    std::string host = sim::HostPath(path);
    std::error_code ec;
    if (host.empty() || !fs::is_regular_file(host, ec)) return FileRead::Missing;
    if (world().unreadable.count(path)) {
        failure = SystemErrorText(world().unreadableError);
        return FileRead::Refused;
    }
    ReadHostText(host, bytes);
    return FileRead::Done;
}

bool ReplaceWholeFile(const AnsiString& path, const std::string& bytes, AnsiString& failure) {
    const std::string host = sim::HostPath(path);
    const AnsiString folder = sim::ExtractDirectory(path);
    std::error_code ec;
    if (host.empty() || !fs::is_directory(fs::path(host).parent_path(), ec)) {
        failure = SystemErrorText(win::ERROR_PATH_NOT_FOUND);
        return false;
    }
    // The new file goes beside the old one, so the move is a rename.
    if (IsReadOnly(folder)) {
        failure = SystemErrorText(win::ERROR_ACCESS_DENIED);
        return false;
    }
    const std::string temp = (fs::path(host).parent_path() / ("vel" + std::to_string(++internals().tempFiles) + ".tmp")).string();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) {
            fs::remove(temp, ec);
            failure = SystemErrorText(win::ERROR_ACCESS_DENIED);
            return false;
        }
    }
    // A read-only file, or a folder in its place, is not replaced.
    if (IsReadOnly(path) || fs::is_directory(host, ec) || std::rename(temp.c_str(), host.c_str()) != 0) {
        fs::remove(temp, ec);
        failure = SystemErrorText(win::ERROR_ACCESS_DENIED);
        return false;
    }
    world().fileReplacements.push_back(path);
    return true;
}

bool GetUserName(char* buffer, std::uint32_t& size) {
    if (!world().userNameAvailable) return false;
    const AnsiString& name = world().userName;
    if (name.size() + 1 > size) {
        size = static_cast<std::uint32_t>(name.size() + 1);
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    size = static_cast<std::uint32_t>(name.size() + 1);
    return true;
}

std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size) {
    const AnsiString& dir = world().windowsDir;
    if (dir.size() + 1 > size) return static_cast<std::uint32_t>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<std::uint32_t>(dir.size());
}

AnsiString StartupFolder() { return world().startupFolder; }

int MultiByteToWideChar(const char* text, char16_t* buffer, int bufferUnits) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    std::size_t inLeft = std::strlen(text) + 1;  // with the terminating zero
    std::size_t outLeft = static_cast<std::size_t>(bufferUnits) * 2;
    char* in = const_cast<char*>(text);
    char* out = reinterpret_cast<char*>(buffer);
    std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return 0;
    return static_cast<int>((static_cast<std::size_t>(bufferUnits) * 2 - outLeft) / 2);
}

namespace {
// All of the input or nothing: any character iconv cannot take fails.
bool Convert(const char* to, const char* from, const char* in, std::size_t inBytes, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(inBytes * 2 + 8, '\0');
    char* source = const_cast<char*>(in);
    char* target = &out[0];
    std::size_t inLeft = inBytes, outLeft = out.size();
    std::size_t rc = iconv(cd, &source, &inLeft, &target, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    out.resize(out.size() - outLeft);
    return true;
}
}  // namespace

bool Cp932ToUtf16(const AnsiString& text, std::u16string& units) {
    std::string bytes;
    if (!Convert("UTF-16LE", "CP932", text.data(), text.size(), bytes)) return false;
    units.assign(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return true;
}

bool Utf16ToCp932(const std::u16string& units, AnsiString& text) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return Convert("CP932", "UTF-16LE", bytes.data(), bytes.size(), text);
}

std::uint32_t GetLastError() { return 0; }

AnsiString SystemErrorText(std::uint32_t code) { return "システム エラー " + IntToStr(static_cast<std::int32_t>(code)); }

AnsiString HResultText(HResult hr) {
    return "エラー 0x" + IntToHex(static_cast<std::uint32_t>(hr), 8);
}

int MessageBox(THandle, const AnsiString& text, const AnsiString& caption, unsigned flags) {
    sim::MessageBoxCall call{text, caption, flags};
    world().messageBoxes.push_back(call);
    auto& open = internals().openBoxes;
    const std::size_t index = world().messageBoxes.size() - 1;
    struct Open {
        std::vector<std::size_t>& boxes;
        Open(std::vector<std::size_t>& b, std::size_t i) : boxes(b) { boxes.push_back(i); }
        ~Open() { boxes.pop_back(); }
    } opened(open, index);
    int answer;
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
    auto& open = internals().openBoxes;
    if (!open.empty()) world().messageBoxes[open.back()].withdrawn = true;
}

THandle CreateApplicationWindow(TApplication&) {
    world().taskbarButtonVisible = false;
    return 1;
}

void RunMessageLoop(TApplication& application) {
    auto user = std::move(world().user);
    world().user = nullptr;
    if (user && !application.Terminated()) user();
}

void ProcessMessages() { sim::detail::DeliverDueTicks(); }

void WakeMessageLoop() {}

TMenuItem* TrackPopupMenu(TPopupMenu& menu, int x, int y, unsigned flags, THandle) {
    sim::PopupCall call{x, y, flags, {}};
    for (TMenuItem* item : menu.Items) call.items.push_back({item->Caption, item->Enabled});
    world().popups.push_back(call);
    if (!world().onPopup) return nullptr;  // closed by a click elsewhere
    return world().onPopup(menu, call);
}

ControlPeer* CreatePeer(TControl& control) {
    auto* peer = new sim::detail::SimPeer(control, internals().nextHandle++);
    return peer;
}

void TimerChanged(TTimer& timer) {
    auto& timers = internals().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](auto& t) { return t.timer == &timer; }),
                 timers.end());
    if (timer.Enabled()) timers.push_back({&timer, world().now + timer.Interval()});
}

void TimerDestroyed(TTimer& timer) {
    auto& timers = internals().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](auto& t) { return t.timer == &timer; }),
                 timers.end());
}

}  // namespace sys
