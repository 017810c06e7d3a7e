#include "ExtCtrls.h"
#include "Forms.h"
#include "Services.h"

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
    if (!enabled_ || !OnTimer) return;
    SafeCall([this] { OnTimer(this); });
}
