// The end of the session: each of its sources, alone and together, calls
// "the session ends" once, from the event loop.
#include "SessionEnd_qt.h"
#include "SystemBusProbe_qt.h"
#include "support/LogindMock.h"
#include "support/PrivateBuses.h"
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <sys/un.h>
#include <QGuiApplication>

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using testbus::LogindMock;
using testbus::WaitUntil;

namespace {

// Who holds the delay lock, as the program names itself.
const qtbackend::DelayHolder kHolder{"Velmora", "Writing its settings"};

// Collects the cause of each end in the order reported, so a test can check both how often and
// why. The handler captures this, so an Ends has to be declared before its watcher and outlive it.
struct Ends {
    QStringList causes;
    qtbackend::SessionEndWatcher::Handler Handler() {
        return [this](const QString& cause) { causes << cause; };
    }
};

// The condition is never true, so the wait lasts its full 300 ms. That lets a test claim that no
// second end came, which an immediate check could not show.
void Settle() {
    // Long enough for anything queued on the buses or the pipe to arrive.
    WaitUntil([] { return false; }, 300);
}

struct SignalCase {
    int number;
    const char* name;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndBySignal, EndsOnceFromTheEventLoopAndLeavesTheProcessRunning) {
    Ends ends;
    {
        // A QDBusConnection with an empty name is not connected, which leaves logind out, so the
        // signal is the cause under test.
        qtbackend::SessionEndWatcher watcher(ends.Handler(), QDBusConnection(QString()), kHolder);
        ASSERT_EQ(::kill(::getpid(), GetParam().number), 0);
        // Nothing is called from inside the handler.
        EXPECT_TRUE(ends.causes.isEmpty());
        ASSERT_TRUE(WaitUntil([&] { return !ends.causes.isEmpty(); }));
        // The same and the other signals again: still the one end.
        for (int again : {GetParam().number, SIGTERM, SIGINT, SIGHUP}) ::kill(::getpid(), again);
        // For the SIGINT case the loop has now sent SIGINT, SIGTERM, SIGINT and SIGHUP on top of
        // the first signal, yet causes must still be just SIGINT.
        Settle();
        EXPECT_EQ(ends.causes, QStringList{GetParam().name});
        EXPECT_TRUE(watcher.Ended());
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndBySignal,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

int handledByEarlierOwner = 0;
void EarlierHandler(int) { ++handledByEarlierOwner; }

// Installs a counting handler for the three signals, then creates and destroys a watcher over it.
// Signals sent afterwards must reach the counting handler again, which shows that the watcher put
// back what it had found.
TEST(EndBySignalLifetime, PutsTheEarlierHandlersBack) {
    struct sigaction mine {}, saved[3];
    mine.sa_handler = EarlierHandler;
    const int numbers[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) ::sigaction(numbers[i], &mine, &saved[i]);
    {
        Ends ends;
        qtbackend::SessionEndWatcher watcher(ends.Handler(), QDBusConnection(QString()), kHolder);
    }
    // Counting starts only after the watcher is gone: one delivery for each of the three signals
    // gives 3.
    handledByEarlierOwner = 0;
    for (int number : numbers) ::kill(::getpid(), number);
    EXPECT_EQ(handledByEarlierOwner, 3);
    for (int i = 0; i < 3; ++i) ::sigaction(numbers[i], &saved[i], nullptr);
}

// The second watcher is made and destroyed while the first lives, and neither step may take the
// signals away. SIGTERM must then reach the first handler and leave second.causes empty.
TEST(EndBySignalLifetime, ASecondWatcherLeavesTheSignalsToTheFirst) {
    Ends first, second;
    qtbackend::SessionEndWatcher owner(first.Handler(), QDBusConnection(QString()), kHolder);
    {
        qtbackend::SessionEndWatcher other(second.Handler(), QDBusConnection(QString()), kHolder);
    }
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return !first.causes.isEmpty(); }));
    EXPECT_TRUE(second.causes.isEmpty());
}

TEST(EndByLogind, PrepareForShutdownTrueEndsOnceAndFalseDoesNot) {
    LogindMock logind;
    Ends ends;
    qtbackend::SessionEndWatcher watcher(ends.Handler(), testbus::SystemBus(), kHolder);
    // logind waits for our delay lock before it powers off.
    EXPECT_TRUE(WaitUntil([&] { return watcher.HoldsShutdownDelay(); }));
    // Inhibit takes what, who, why and mode, in that order. value(n) yields an empty variant when
    // an argument is absent, so a short call fails the comparison instead of reading past the
    // list.
    auto inhibits = logind.CallsOf("Inhibit");
    ASSERT_EQ(inhibits.size(), 1u);
    EXPECT_EQ(inhibits[0].value(0).toString(), "shutdown");
    EXPECT_EQ(inhibits[0].value(1).toString(), kHolder.who);
    EXPECT_EQ(inhibits[0].value(2).toString(), kHolder.why);
    EXPECT_EQ(inhibits[0].value(3).toString(), "delay");

    logind.EmitPrepareForShutdown(false);  // a power-off called off
    Settle();
    EXPECT_TRUE(ends.causes.isEmpty());

    logind.EmitPrepareForShutdown(true);
    ASSERT_TRUE(WaitUntil([&] { return !ends.causes.isEmpty(); }));
    logind.EmitPrepareForShutdown(true);
    Settle();
    EXPECT_EQ(ends.causes.size(), 1);
    EXPECT_TRUE(ends.causes.value(0).contains("PrepareForShutdown"));
}

TEST(EndByLogind, ALogindSlowToAnswerHoldsUpNothingAndASignalStillEnds) {
    LogindMock logind;
    // Has to come before the watcher, or the template's own Inhibit could answer at once. The
    // four-second sleep against the 2000 ms limit below tells a constructor that waits for the
    // reply from one that does not.
    logind.MakeRun("Inhibit", "ssss", "h", "__import__('time').sleep(4); ret = None");
    Ends ends;
    QElapsedTimer made;
    made.start();
    qtbackend::SessionEndWatcher watcher(ends.Handler(), testbus::SystemBus(), kHolder);
    EXPECT_LT(made.elapsed(), 2000) << "waited for logind's answer";
    EXPECT_FALSE(watcher.HoldsShutdownDelay());
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return !ends.causes.isEmpty(); }));
    EXPECT_EQ(ends.causes, QStringList{"SIGTERM"});
}

// A bus that takes the connection and says nothing is told apart before
// D-Bus itself would wait on it without end; one that answers, or is not
// there at all, is left to D-Bus.
TEST(SystemBusProbe, OnlyABusThatSaysNothingIsPassedBy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray silent = QFile::encodeName(dir.path()) + "/silent";
    int hole = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    std::strncpy(place.sun_path, silent.constData(), sizeof place.sun_path - 1);
    ASSERT_EQ(::bind(hole, reinterpret_cast<sockaddr*>(&place), sizeof place), 0);
    ASSERT_EQ(::listen(hole, 4), 0);  // connections wait in the queue, unread

    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // answers is also true where nothing listens: a connection that fails at once cannot hang, so
    // only the silent listener gives false. In the escaped row each / becomes %2f, so /tmp would
    // read %2ftmp, and the guid is a further key that must not end up in the path.
    const struct {
        const char* name;
        QByteArray address;
        bool answers;
    } rows[] = {
        {"the private system bus", saved, true},
        {"a silent socket", "unix:path=" + silent, false},
        {"a silent socket, escaped and with a guid", "unix:path=" + QByteArray(silent).replace("/", "%2f") + ",guid=0123", false},
        {"no socket there", "unix:path=" + QFile::encodeName(dir.path()) + "/none", true},
    };
    for (const auto& row : rows) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", row.address);
        EXPECT_EQ(qtbackend::SystemBusAnswers(300), row.answers) << row.name;
    }
    // Put back for the tests that follow, since the environment belongs to the whole process.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
    ::close(hole);
}

TEST(EndByLogind, NoLoginManagerLeavesTheOtherSources) {
    Ends ends;
    // No LogindMock exists here, so the bus is connected but org.freedesktop.login1 has no owner.
    // This relies on the mock's destructor having waited for the name to go after earlier tests.
    qtbackend::SessionEndWatcher watcher(ends.Handler(), testbus::SystemBus(), kHolder);
    EXPECT_FALSE(watcher.HoldsShutdownDelay());
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return !ends.causes.isEmpty(); }));
    EXPECT_EQ(ends.causes, QStringList{"SIGTERM"});
}

TEST(EndTogether, EverySourceAtOnceStillEndsOnce) {
    LogindMock logind;
    Ends ends;
    qtbackend::SessionEndWatcher watcher(ends.Handler(), testbus::SystemBus(), kHolder);
    logind.EmitPrepareForShutdown(true);
    ::kill(::getpid(), SIGTERM);
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    ASSERT_TRUE(WaitUntil([&] { return !ends.causes.isEmpty(); }));
    Settle();
    // Only the number is checked, as any of the three sources may be handled first.
    EXPECT_EQ(ends.causes.size(), 1) << ends.causes.join(", ").toStdString();
}

TEST(EndBySessionManager, AQuitEventEndsOnceAndDoesNotStopTheLoop) {
    Ends ends;
    qtbackend::SessionEndWatcher watcher(ends.Handler(), QDBusConnection(QString()), kHolder);
    bool loopLeft = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { loopLeft = true; });
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    ASSERT_TRUE(WaitUntil([&] { return !ends.causes.isEmpty(); }));
    Settle();
    EXPECT_EQ(ends.causes, QStringList{"the session manager"});
    EXPECT_FALSE(loopLeft);
}

}  // namespace

int main(int argc, char** argv) {
    testbus::RequirePrivateBuses();
    // The tests post events to the application instance and wait on its loop, so it has to exist
    // before RUN_ALL_TESTS and live until that returns.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
