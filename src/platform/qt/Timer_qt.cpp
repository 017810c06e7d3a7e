// Each running TTimer has a Qt timer; a late tick is not made up.
#include "Backend.h"
#include "ExtCtrls.h"
#include <QTimer>
#include <unordered_map>

namespace {
std::unordered_map<TTimer*, QTimer*>& Timers() {
    static std::unordered_map<TTimer*, QTimer*> timers;
    return timers;
}
}  // namespace

void sys::TimerChanged(TTimer& timer) {
    if (!timer.Enabled() || timer.Interval() == 0) {
        if (auto it = Timers().find(&timer); it != Timers().end()) it->second->stop();
        return;
    }
    QTimer*& native = Timers()[&timer];
    if (!native) {
        native = new QTimer;
        // To the millisecond, as the system's timers: a coarse one may be 5% late.
        native->setTimerType(Qt::PreciseTimer);
        TTimer* portable = &timer;
        QObject::connect(native, &QTimer::timeout, native, [portable] { portable->Fire(); });
    }
    native->start(static_cast<int>(timer.Interval()));  // a start restarts the interval
}

void sys::TimerDestroyed(TTimer& timer) {
    auto it = Timers().find(&timer);
    if (it == Timers().end()) return;
    QTimer* native = it->second;
    Timers().erase(it);
    native->stop();
    native->disconnect();
    // The timer may be going from inside its own tick.
    native->deleteLater();
}
