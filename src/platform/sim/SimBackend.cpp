// What the class library needs of the sim: peers that count what they are
// told, timers on the sim's clock, recorded menus, the scripted user as
// the message loop.
#include "Backend.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "Sim.h"
#include "SimInternal.h"
#include <algorithm>

using sim::world;
using sim::detail::internals;

namespace sim::detail {
// The map keeps a bare pointer, good only while the peer lives, so the destructor must take the
// entry out again.
SimPeer::SimPeer(TControl& control, THandle handle) : control_(control), handle_(handle) {
    internals().windows[handle] = this;
}
SimPeer::~SimPeer() { internals().windows.erase(handle_); }
bool SimPeer::MeasureText(const AnsiString& text, int& width, int& height) const {
    return world().measureText && world().measureText(control_, text, width, height);
}
}  // namespace sim::detail

namespace {
// The timer list holds bare pointers, so a timer must be forgotten before it dies. One that has no
// entry is simply not found.
void Forget(TTimer& timer) {
    auto& timers = internals().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](auto& t) { return t.timer == &timer; }),
                 timers.end());
}
}  // namespace

namespace sys {

ControlPeer* CreatePeer(TControl& control) { return new sim::detail::SimPeer(control, internals().nextHandle++); }

void TimerChanged(TTimer& timer) {
    // Dropping the old entry first keeps at most one per timer, and starts the interval anew: with
    // an interval of 1000, a change at 5000 makes it due at 6000, and another at 5400 moves that
    // to 6400.
    Forget(timer);
    if (timer.Enabled()) internals().timers.push_back({&timer, world().now + timer.Interval()});
}

void TimerDestroyed(TTimer& timer) { Forget(timer); }

TMenuItem* TrackPopupMenu(TPopupMenu& menu, int x, int y, unsigned flags, THandle) {
    sim::PopupCall call{x, y, flags, {}};
    // Captions and states are copied before the script runs, so the record shows the menu as it
    // opened, whatever the choice changes.
    for (TMenuItem* item : menu.Items) call.items.push_back({item->Caption, item->Enabled});
    world().popups.push_back(call);
    if (!world().onPopup) return nullptr;  // closed by a click elsewhere
    return world().onPopup(menu, call);
}

THandle CreateApplicationWindow(TApplication&) {
    world().taskbarButtonVisible = false;
    return 1;
}

void SetWindowCaption(THandle, const AnsiString&) {}

THandle ApplicationIconHandle() { return 0x1C0; }

void RunMessageLoop(TApplication& application) {
    // Taken out of the world before it runs, so a loop started again from inside does not run the
    // same user twice. A moved-from function has no certain state, hence the explicit null.
    auto user = std::move(world().user);
    world().user = nullptr;
    if (user && !application.Terminated()) user();
}

void ProcessMessages() { sim::detail::DeliverDueTicks(); }

void WakeMessageLoop() {}

}  // namespace sys
