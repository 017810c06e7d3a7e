#include "ExtCtrls.h"
#include "Forms.h"
#include "Backend.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) { sys::TimerChanged(*this); }

TTimer::~TTimer() { sys::TimerDestroyed(*this); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    sys::TimerChanged(*this);
}

void TTimer::SetInterval(unsigned interval) {
    if (interval_ == interval) return;
    interval_ = interval;
    sys::TimerChanged(*this);
}

void TTimer::Fire() {
    // A program on its way out does nothing more on a tick.
    if (!enabled_ || !OnTimer || (Application && Application->Terminated())) return;
    SafeCall([this] { OnTimer(this); });
}
