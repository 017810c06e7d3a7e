// The end of the session on Linux, from wherever it comes: SIGTERM, SIGINT
// or SIGHUP (the session or systemd stopping us), the X session manager
// telling its clients to die, or logind announcing a power-off. Each is
// turned into one call of "the session ends", made from the event loop,
// the first time only.
#pragma once
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace qtbackend {

// Who holds up a power-off while the program finishes, and why, as logind
// shows it to whoever asks what waits.
struct DelayHolder {
    QString who;
    QString why;
};

class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& cause)>;

    // One watcher at a time: it owns the process's handlers of the three
    // signals until it is destroyed, then puts the earlier ones back.
    // systemBus: where logind is; a bus without it only loses that source.
    // holder: named in the delay lock taken there.
    // Nothing here waits for the bus: logind's watch and its delay lock
    // come when it answers.
    SessionEndWatcher(Handler sessionEnds, const QDBusConnection& systemBus, const DelayHolder& holder,
                      QObject* parent = nullptr);
    ~SessionEndWatcher() override;
    // The system bus, for a watcher made before it was reached: listens to
    // logind there from now on, when it listens to none yet.
    void UseSystemBus(const QDBusConnection& systemBus);

    bool Ended() const { return ended_; }
    // Whether logind lets us finish before it powers off (a delay lock held).
    bool HoldsShutdownDelay() const { return delayLock_.isValid(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void PrepareForShutdown(bool starting);

private:
    void SignalArrived();
    void TakeDelayLock();
    void End(const QString& cause);

    Handler sessionEnds_;
    QDBusConnection systemBus_;
    DelayHolder holder_;
    QDBusUnixFileDescriptor delayLock_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool ended_ = false;
};

}  // namespace qtbackend
