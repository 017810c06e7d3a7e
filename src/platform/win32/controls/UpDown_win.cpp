// The spinner arrows. The native control keeps no number of its own: each
// arrow press is offered to the portable spinner, and the native change refused.
#include "Controls.h"
#include "Peer_win.h"

namespace win32 {
namespace {
class UpDownPeer : public WinPeer {
public:
    explicit UpDownPeer(TUpDown& spin) : WinPeer(spin), spin_(spin) {
        // No buddy and no alignment: both stay at their designed places.
        CreateChild(UPDOWN_CLASSW, 0, 0);
        if (!hwnd_) return;
        // Low to high, so the up arrow reports a positive delta; parked in
        // the middle, so neither end ever stops the notification.
        ::SendMessageW(hwnd_, UDM_SETRANGE32, 0, 100);
        ::SendMessageW(hwnd_, UDM_SETPOS32, 0, 50);
        // The control widens itself when it is made; the designed width wins.
        ApplyBounds();
    }

    bool OnNotify(NMHDR& header, LRESULT& result) override {
        if (header.code != UDN_DELTAPOS) return false;
        auto& change = reinterpret_cast<NMUPDOWN&>(header);
        if (change.iDelta != 0) spin_.UserStep(change.iDelta > 0 ? +1 : -1);
        result = TRUE;  // refused: the number lives in the portable spinner
        return true;
    }

private:
    TUpDown& spin_;
};
}  // namespace

ControlPeer* CreateUpDownPeer(TUpDown& spin) { return new UpDownPeer(spin); }

}  // namespace win32
