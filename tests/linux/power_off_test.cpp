// The power-off request against the logind template of python3-dbusmock on
// a private system bus: what is asked, in which order, and what a refusal
// tells the user.
#include "LogindPowerOff_qt.h"
#include "support/LogindMock.h"
#include "support/PrivateBuses.h"
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>

using testbus::LogindMock;

namespace {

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

    QString reason;
    bool accepted = qtbackend::RequestPowerOff(testbus::SystemBus(), reason);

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
    QString reason;
    EXPECT_FALSE(qtbackend::RequestPowerOff(testbus::SystemBus(), reason));
    EXPECT_TRUE(reason.contains("no login manager")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("org.freedesktop.login1") || reason.contains("ServiceUnknown")) << reason.toStdString();
}

TEST(PowerOffWithoutSystemBus, SaysSo) {
    QDBusConnection nowhere = QDBusConnection::connectToBus(QString("unix:path=/nonexistent/velmora-bus"), "nowhere");
    QString reason;
    EXPECT_FALSE(qtbackend::RequestPowerOff(nowhere, reason));
    EXPECT_TRUE(reason.startsWith("no system bus")) << reason.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    testbus::RequirePrivateBuses();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
