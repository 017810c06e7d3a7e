// The power-off request against the logind template of python3-dbusmock on
// a private system bus: what is asked, in which order, what a refusal
// tells the user, and a logind that keeps the request open for long.
#include "LogindPowerOff_qt.h"
#include "support/LogindMock.h"
#include "support/PrivateBuses.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using testbus::LogindMock;

namespace {

struct PowerOffAnswer {
    int count = 0;  // how often the answer came
    bool accepted = false;
    QString reason;
};

// Asks, and lets the event loop run until the answer has come (or the time is up).
PowerOffAnswer AskAndWait(const QDBusConnection& bus, int timeoutMs = 30000) {
    auto answer = std::make_shared<PowerOffAnswer>();
    qtbackend::RequestPowerOff(bus, [answer](bool accepted, const QString& reason) {
        ++answer->count;
        answer->accepted = accepted;
        answer->reason = reason;
    });
    testbus::WaitUntil([&] { return answer->count > 0; }, timeoutMs);
    // Once only: nothing more arrives a moment later.
    QCoreApplication::processEvents();
    return *answer;
}

struct Refusal {
    const char* method;
    const char* inSignature;
    const char* outSignature;
    const char* errorName;
    const char* message;
};

struct PowerOffCase {
    const char* name;
    const char* parameters;
    std::optional<Refusal> refusal;
    bool accepted;
    QStringList expectedCalls;
    QStringList reasonParts;  // each must appear in the reason text
};

void PrintTo(const PowerOffCase& c, std::ostream* os) { *os << c.name; }

class PowerOffTest : public ::testing::TestWithParam<PowerOffCase> {};

TEST_P(PowerOffTest, AsksOnceForANormalPowerOffAndTellsEveryRefusal) {
    const PowerOffCase& c = GetParam();
    LogindMock logind(c.parameters);
    if (c.refusal)
        logind.MakeRaise(c.refusal->method, c.refusal->inSignature, c.refusal->outSignature, c.refusal->errorName,
                         c.refusal->message);

    PowerOffAnswer answer = AskAndWait(testbus::SystemBus());
    ASSERT_EQ(answer.count, 1);
    const bool accepted = answer.accepted;
    const QString reason = answer.reason;

    EXPECT_EQ(accepted, c.accepted) << reason.toStdString();
    // Nothing but the question and the power-off: never a reboot, never twice.
    EXPECT_EQ(logind.CalledMethods(), c.expectedCalls);
    for (const QVariantList& arguments : logind.CallsOf("PowerOff")) {
        ASSERT_EQ(arguments.size(), 1);
        EXPECT_EQ(arguments[0].typeId(), QMetaType::Bool);
        EXPECT_TRUE(arguments[0].toBool()) << "interactive must be true";
    }
    if (c.accepted) {
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    }
    for (const QString& part : c.reasonParts) EXPECT_TRUE(reason.contains(part)) << reason.toStdString();
}

const QStringList kAskedAndRequested{"CanPowerOff", "PowerOff"};
const QStringList kAskedOnly{"CanPowerOff"};

INSTANTIATE_TEST_SUITE_P(
    Logind, PowerOffTest,
    ::testing::Values(
        PowerOffCase{"Allowed", R"({"CanPowerOff": "yes"})", std::nullopt, true, kAskedAndRequested, {}},
        // polkit will ask the user; the request goes ahead and polkit decides.
        PowerOffCase{"Challenge", R"({"CanPowerOff": "challenge"})", std::nullopt, true, kAskedAndRequested, {}},
        PowerOffCase{"NotAllowed", R"({"CanPowerOff": "no"})", std::nullopt, false, kAskedOnly,
                     {"CanPowerOff", "no"}},
        PowerOffCase{"NotAvailable", R"({"CanPowerOff": "na"})", std::nullopt, false, kAskedOnly,
                     {"CanPowerOff", "na"}},
        PowerOffCase{"AccessDenied", "{}",
                     Refusal{"PowerOff", "b", "", "org.freedesktop.DBus.Error.AccessDenied", "Permission denied"},
                     false, kAskedAndRequested, {"org.freedesktop.DBus.Error.AccessDenied", "Permission denied"}},
        PowerOffCase{"InteractiveAuthorizationRequired", "{}",
                     Refusal{"PowerOff", "b", "", "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                             "Interactive authentication required."},
                     false, kAskedAndRequested,
                     {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                      "Interactive authentication required."}},
        PowerOffCase{"Inhibited", "{}",
                     Refusal{"PowerOff", "b", "", "org.freedesktop.login1.OperationInProgress",
                             "There's already a shutdown or sleep operation in progress"},
                     false, kAskedAndRequested,
                     {"org.freedesktop.login1.OperationInProgress", "There's already a shutdown"}},
        // A question that is itself refused asks for nothing more.
        PowerOffCase{"QuestionRefused", "{}",
                     Refusal{"CanPowerOff", "", "s", "org.freedesktop.DBus.Error.AccessDenied", "Not for you"},
                     false, kAskedOnly, {"org.freedesktop.DBus.Error.AccessDenied", "Not for you"}}),
    [](const ::testing::TestParamInfo<PowerOffCase>& info) { return std::string(info.param.name); });

TEST(PowerOffWithoutLoginManager, SaysThereIsNone) {
    ASSERT_FALSE(testbus::HasOwner(testbus::SystemBus(), "org.freedesktop.login1"));
    PowerOffAnswer answer = AskAndWait(testbus::SystemBus());
    ASSERT_EQ(answer.count, 1);
    EXPECT_FALSE(answer.accepted);
    const QString& reason = answer.reason;
    EXPECT_TRUE(reason.contains("no login manager")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("org.freedesktop.login1") || reason.contains("ServiceUnknown")) << reason.toStdString();
}

TEST(PowerOffWithoutSystemBus, SaysSo) {
    QDBusConnection nowhere = QDBusConnection::connectToBus(QString("unix:path=/nonexistent/velmora-bus"), "nowhere");
    PowerOffAnswer answer = AskAndWait(nowhere);
    ASSERT_EQ(answer.count, 1);
    EXPECT_FALSE(answer.accepted);
    EXPECT_TRUE(answer.reason.startsWith("no system bus")) << answer.reason.toStdString();
}

// polkit asking for a password keeps PowerOff open for as long as the user
// takes: the request returns at once, the program's loop goes on meanwhile,
// and the answer comes when logind gives it, once.
TEST(PowerOffLeftOpen, TheProgramGoesOnAndTheAnswerComesLater) {
    struct Row {
        const char* name;
        const char* then;  // what the mocked PowerOff does once let go
        bool accepted;
        const char* reasonPart;
    } rows[] = {
        {"accepted", "pass", true, ""},
        {"refused", "raise dbus.exceptions.DBusException('Not authorized', name='org.freedesktop.DBus.Error.AccessDenied')",
         false, "org.freedesktop.DBus.Error.AccessDenied: Not authorized"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogindMock logind(R"({"CanPowerOff": "challenge"})");
        QTemporaryDir folder;
        const QString entered = folder.filePath("entered"), gate = folder.filePath("gate");
        // Holds the call until the test lets it go (or two minutes pass).
        logind.MakeRun("PowerOff", "b", "",
                       QString("import os, time\n"
                               "open('%1', 'w').close()\n"
                               "deadline = time.time() + 120\n"
                               "while not os.path.exists('%2') and time.time() < deadline:\n"
                               "    time.sleep(0.02)\n"
                               "%3\n")
                           .arg(entered, gate, row.then));

        PowerOffAnswer answer;
        qtbackend::RequestPowerOff(testbus::SystemBus(), [&answer](bool accepted, const QString& reason) {
            ++answer.count;
            answer.accepted = accepted;
            answer.reason = reason;
        });
        EXPECT_EQ(answer.count, 0) << "answered before logind did";
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(10);
        ASSERT_TRUE(testbus::WaitUntil([&] { return QFile::exists(entered); }, 20000)) << "PowerOff never came";
        ASSERT_TRUE(testbus::WaitUntil([&] { return ticks >= 5; }, 5000)) << "the loop stood still";
        EXPECT_EQ(answer.count, 0) << "answered while logind still held the request";

        QFile(gate).open(QIODevice::WriteOnly);
        ASSERT_TRUE(testbus::WaitUntil([&] { return answer.count > 0; }, 20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(answer.count, 1);
        EXPECT_EQ(answer.accepted, row.accepted);
        EXPECT_TRUE(answer.reason.contains(row.reasonPart)) << answer.reason.toStdString();
        EXPECT_EQ(logind.CalledMethods(), kAskedAndRequested);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testbus::RequirePrivateBuses();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
