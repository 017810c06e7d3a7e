// A stand-in for the system's shell-link object: it keeps what it is told
// and saves it as a small text file, so tests can read the shortcut back.
// It records the calls as they reach the system's object: made, the path,
// the arguments, the save through the object's file side (which remembers
// the file it saved to), and one release for each side let go.
#include "Sim.h"
#include "SimInternal.h"
#include "services/ShellLink.h"
#include <filesystem>
#include <fstream>

namespace {

using sim::detail::kMaxPathUnits;

class SimShellLink final : public sys::ShellLink {
public:
    SimShellLink() { sim::world().shellLinkCalls.push_back("Create"); }
    ~SimShellLink() override { sim::world().shellLinkCalls.push_back("Release"); }

    sys::Result SetPath(const AnsiString& target) override {
        Record("SetPath", target);
        path_ = target;
        return sys::Success();
    }
    sys::Result SetArguments(const AnsiString& arguments) override {
        Record("SetArguments", arguments);
        args_ = arguments;
        return sys::Success();
    }
    sys::Result Save(const AnsiString& linkPath) override {
        // The file side is taken for the save and let go after it.
        sys::Result saved = SaveThroughFileSide(linkPath);
        sim::world().shellLinkCalls.push_back("Release");
        return saved;
    }

private:
    sys::Result SaveThroughFileSide(const AnsiString& linkPath) {
        // The system takes the name in UTF-16, within its path limit.
        std::size_t units = 0;
        if (!sim::detail::Utf16Units(linkPath, units)) return sim::detail::SystemFailure(sim::detail::kNoUnicodeTranslation);
        if (units + 1 > kMaxPathUnits) return sim::detail::SystemFailure(sim::detail::kFilenameTooLong);
        Record("Save", linkPath + "|remember");
        std::string host = sim::HostPath(linkPath);
        std::error_code ec;
        if (host.empty() || !std::filesystem::is_directory(std::filesystem::path(host).parent_path(), ec))
            return sim::detail::SystemFailure(win::ERROR_PATH_NOT_FOUND);
        if (sim::world().readOnly.count(linkPath)) return sim::detail::SystemFailure(win::ERROR_ACCESS_DENIED);
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out << "Path=" << path_ << "\nArguments=" << args_ << "\n";
        return out ? sys::Success() : sim::detail::SystemFailure(sim::detail::kWriteFault);
    }
    void Record(const char* what, const AnsiString& arg) {
        sim::world().shellLinkCalls.push_back(AnsiString(what) + ":" + arg);
    }
    AnsiString path_, args_;
};

}  // namespace

sys::Result sys::CreateShellLink(std::unique_ptr<ShellLink>& link) {
    link.reset();
    auto& w = sim::world();
    // The system's object library is readied at each write, as Velmora does.
    ++w.coInitializeCalls;
    if (!w.comAvailable) return sys::Failure("エラー 0x80040154");  // class not registered
    link = std::make_unique<SimShellLink>();
    return sys::Success();
}
