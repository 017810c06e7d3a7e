#include "SessionEnd_qt.h"
#include <QCoreApplication>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QSessionManager>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The two ends of the socket pair; the handler only writes the signal's
// number into the first, which is all it may safely do.
int signalPipe[2] = {-1, -1};
struct sigaction previous[kSignalCount];

void OnSignal(int number) {
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(number);
    ssize_t ignored = ::write(signalPipe[0], &byte, 1);
    (void)ignored;  // a full pipe already holds a byte that will end us
    errno = saved;
}

const char* SignalName(int number) {
    switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

const char* const kLogind = "org.freedesktop.login1";
const char* const kLogindPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";

}  // namespace

namespace qtbackend {

SessionEndWatcher::SessionEndWatcher(Handler sessionEnds, const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent), sessionEnds_(std::move(sessionEnds)), systemBus_(QString()) {
    // A second watcher alive at the same time leaves the signals to the first.
    if (signalPipe[0] == -1 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
        notifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { SignalArrived(); });
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &previous[i]);
    }

    // The X session manager's Die reaches Qt as a Quit event; the program
    // never quits Qt's loop itself, so a Quit means the session is ending.
    // Its save requests (which also come when a session is only saved)
    // end nothing: they only ask the manager not to restart us, as the
    // Startup entry already starts us at the next log-in.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        auto noRestart = [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); };
        connect(gui, &QGuiApplication::commitDataRequest, this, noRestart, Qt::DirectConnection);
        connect(gui, &QGuiApplication::saveStateRequest, this, noRestart, Qt::DirectConnection);
    }

    WatchSystemBus(systemBus);
}

void SessionEndWatcher::WatchSystemBus(const QDBusConnection& systemBus) {
    if (systemBus_.isConnected() || !systemBus.isConnected()) return;
    systemBus_ = systemBus;
    systemBus_.connect(kLogind, kLogindPath, kManager, "PrepareForShutdown", this, SLOT(PrepareForShutdown(bool)));
    TakeDelayLock();
}

SessionEndWatcher::~SessionEndWatcher() {
    if (systemBus_.isConnected())
        systemBus_.disconnect(kLogind, kLogindPath, kManager, "PrepareForShutdown", this,
                              SLOT(PrepareForShutdown(bool)));
    if (notifier_) {
        for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
        notifier_.reset();
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

void SessionEndWatcher::TakeDelayLock() {
    // logind waits for this lock's release (our exit) before it powers off,
    // so the settings are written first.
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, "Inhibit");
    call.setArguments({QString("shutdown"), QString("Velmora"), QString("Writing its settings"), QString("delay")});
    QDBusMessage reply = systemBus_.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        delayLock_ = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
}

void SessionEndWatcher::SignalArrived() {
    unsigned char byte = 0;
    int first = 0;
    while (::read(signalPipe[1], &byte, 1) == 1)
        if (first == 0) first = byte;
    if (first != 0) End(SignalName(first));
}

bool SessionEndWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        End("the session manager");
        return true;  // the end goes through the program's own close sequence
    }
    return QObject::eventFilter(watched, event);
}

void SessionEndWatcher::PrepareForShutdown(bool starting) {
    if (starting) End("logind PrepareForShutdown");
}

void SessionEndWatcher::End(const QString& cause) {
    if (ended_) return;
    ended_ = true;
    if (sessionEnds_) sessionEnds_(cause);
}

}  // namespace qtbackend
