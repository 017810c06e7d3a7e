// State the sim's files share but tests do not see.
#pragma once
#include "Peer.h"
#include "System.h"
#include "services/Seam.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TTimer;
class TControl;

namespace sim::detail {

struct TimerState {
    TTimer* timer;
    std::uint64_t due;
};

// A control's stand-in window: it counts what was pushed to it, and is
// found by its handle while it lives.
class SimPeer : public ControlPeer {
public:
    SimPeer(TControl& control, THandle handle);
    ~SimPeer() override;
    void Changed(Prop what) override { pushes.push_back(what); }
    THandle Handle() const override { return handle_; }
    TControl& Control() const { return control_; }
    std::vector<Prop> pushes;

private:
    TControl& control_;
    THandle handle_;
};

struct Internals {
    std::string root;  // host folder standing for drive C:
    std::vector<TimerState> timers;
    THandle nextHandle = 0x100;
    std::map<THandle, SimPeer*> windows;  // every live peer by its handle
    std::vector<std::size_t> openBoxes;  // indices into the recorded boxes, innermost last
};
Internals& internals();

void DeliverDueTicks();

// The system's error codes the sim fails with, beside those in System.h.
constexpr unsigned kWriteFault = 29;
constexpr unsigned kFilenameTooLong = 206;
constexpr unsigned kNoUnicodeTranslation = 1113;

// A failure with the system's words for the code; not-found codes are `missing`.
sys::Result SystemFailure(unsigned code);

// The longest path the system takes, in UTF-16 units with the zero.
constexpr std::size_t kMaxPathUnits = 260;
// How many UTF-16 units the code page 932 text becomes; false when it is
// not valid code page 932.
bool Utf16Units(const AnsiString& text, std::size_t& units);

}  // namespace sim::detail

namespace sim {
// Up to and including the last backslash.
AnsiString ExtractDirectory(const AnsiString& path);
}
