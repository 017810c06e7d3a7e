// The timer component.
#pragma once
#include "Controls.h"

class TTimer : public TComponent {
public:
    // Made enabled, as a timer is by default: it runs from its creation.
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    TNotifyEvent OnTimer;
    bool Enabled() const { return enabled_; }
    unsigned Interval() const { return interval_; }
    // A change restarts the timer; an equal value changes nothing.
    void SetEnabled(bool enabled);
    void SetInterval(unsigned interval);
    // The backend calls this when the interval has passed.
    void Fire();

private:
    bool enabled_ = true;
    unsigned interval_ = 1000;
};
