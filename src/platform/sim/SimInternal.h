// State the sim's files share but tests do not see.
#pragma once
#include "Peer.h"
#include "System.h"
#include <cstdint>
#include <string>
#include <vector>

class TTimer;
class TControl;

namespace sim::detail {

struct TimerState {
    TTimer* timer;
    std::uint64_t due;
};

class SimPeer : public ControlPeer {
public:
    SimPeer(TControl& control, THandle handle) : control_(control), handle_(handle) {}
    void Changed(Prop what) override { pushes.push_back(what); }
    THandle Handle() const override { return handle_; }
    std::vector<Prop> pushes;

private:
    TControl& control_;
    THandle handle_;
};

struct Internals {
    std::string root;  // host folder standing for drive C:
    std::vector<TimerState> timers;
    THandle nextHandle = 0x100;
    std::vector<SimPeer*> peers;
    std::vector<std::size_t> openBoxes;  // indices into the recorded boxes, innermost last
    unsigned tempFiles = 0;
};
Internals& internals();

void DeliverDueTicks();

}  // namespace sim::detail

namespace sim {
// Up to and including the last backslash.
AnsiString ExtractDirectory(const AnsiString& path);
}
