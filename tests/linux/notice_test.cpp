// The desktop's notices against python3-dbusmock's notification_daemon
// template on a private session bus: what Notify is given, the button only
// where the server has buttons, the button's signal back, and servers that
// are missing, refuse or are slow, none of which may hold the caller up.
#include "Notification_qt.h"
#include "support/NotificationsMock.h"
#include "support/PrivateBuses.h"
#include <QCoreApplication>
#include <QDBusArgument>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using testbus::NotificationsMock;
using testbus::RecordedCall;

namespace {

const QString kTitle = QString::fromUtf8("1分後にPCを終了します");
const QString kText = QString::fromUtf8("取り消すには、アイコンのメニューから「再設定」を選んでください。");
const QString kAction = QString::fromUtf8("再設定");

qtbackend::NoticeContent Content() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(qRgba(200, 10, 20, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 128));
    return {"Velmora", kTitle, kText, kAction, image};
}

struct Shown {
    QString from, icon, title, text;
    uint replaces = 0;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

Shown Read(const RecordedCall& notify) {
    const QVariantList& a = notify.arguments;
    EXPECT_EQ(a.size(), 8);
    if (a.size() != 8) return {};
    Shown shown;
    shown.from = a[0].toString();
    shown.replaces = a[1].toUInt();
    shown.icon = a[2].toString();
    shown.title = a[3].toString();
    shown.text = a[4].toString();
    shown.actions = qdbus_cast<QStringList>(a[5]);
    shown.hints = qdbus_cast<QVariantMap>(a[6]);
    shown.timeout = a[7].toInt();
    return shown;
}

// Every call so far has been answered, and every signal sent before now has arrived.
void RoundTrip(NotificationsMock& server) {
    std::size_t before = server.CallsOf("GetServerInformation").size();
    QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                      "org.freedesktop.Notifications", "GetServerInformation");
    testbus::SessionBus().call(ask, QDBus::BlockWithGui, 5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.CallsOf("GetServerInformation").size(), before + 1);
}

struct ServerCase {
    const char* name;
    const char* capabilities;  // empty: the template's own, without "actions"
    bool button;
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

class NoticeOnServer : public ::testing::TestWithParam<ServerCase> {};

TEST_P(NoticeOnServer, NotifiesWithTheTextsAndTheButtonOnlyWhereOffered) {
    const ServerCase& c = GetParam();
    NotificationsMock server(c.capabilities);
    int chosen = 0;
    qtbackend::DesktopNotice notice(testbus::SessionBus(), [&] { ++chosen; });

    notice.Show(Content());
    // Asked, not waited for: Notify goes only once the event loop has had
    // the server's answer about its capabilities.
    EXPECT_TRUE(server.CallsOf("Notify").empty());
    ASSERT_TRUE(testbus::WaitUntil([&] { return !server.CallsOf("Notify").empty(); }));
    EXPECT_EQ(server.CallsOf("GetCapabilities").size(), 1u);
    const Shown shown = Read(server.CallsOf("Notify")[0]);
    EXPECT_EQ(shown.from, "Velmora");
    EXPECT_EQ(shown.replaces, 0u);
    EXPECT_EQ(shown.title, kTitle);
    EXPECT_EQ(shown.text, kText);
    EXPECT_EQ(shown.actions, c.button ? QStringList({"reset", kAction}) : QStringList());
    EXPECT_GT(shown.timeout, 0) << "it goes by itself";
    EXPECT_EQ(shown.hints.value("urgency").toInt(), 1);
    ASSERT_TRUE(shown.hints.contains("image-data"));
    const QDBusArgument image = shown.hints.value("image-data").value<QDBusArgument>();
    int width = 0, height = 0, rowBytes = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray bytes;
    image.beginStructure();
    image >> width >> height >> rowBytes >> alpha >> bits >> channels >> bytes;
    image.endStructure();
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(rowBytes, 128);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(channels, 4);
    ASSERT_EQ(bytes.size(), 32 * 128);
    // RGBA, row by row: the first pixel, then the second.
    EXPECT_EQ(bytes.left(8), QByteArray("\xC8\x0A\x14\xFF\x00\x00\xFF\x80", 8));

    // Only our button on our notice is a choice; closing is none.
    server.EmitActionInvoked(2, "reset");
    server.EmitActionInvoked(1, "default");
    server.EmitNotificationClosed(2, 2);
    server.EmitActionInvoked(1, "reset");
    ASSERT_TRUE(testbus::WaitUntil([&] { return chosen > 0; }));
    RoundTrip(server);
    EXPECT_EQ(chosen, 1);

    // A second notice takes the place of the first while that is up; once
    // it has closed, neither its number nor its button count any more.
    notice.Show(Content());
    ASSERT_TRUE(testbus::WaitUntil([&] { return server.CallsOf("Notify").size() == 2; }));
    EXPECT_EQ(Read(server.CallsOf("Notify")[1]).replaces, 1u);
    server.EmitNotificationClosed(1, 1);
    server.EmitActionInvoked(1, "reset");
    RoundTrip(server);
    EXPECT_EQ(chosen, 1);
    notice.Show(Content());
    ASSERT_TRUE(testbus::WaitUntil([&] { return server.CallsOf("Notify").size() == 3; }));
    EXPECT_EQ(Read(server.CallsOf("Notify")[2]).replaces, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, NoticeOnServer,
    ::testing::Values(ServerCase{"WithButtons", "body actions icon-static persistence", true},
                      ServerCase{"WithoutButtons", "", false}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

// A server that refuses tells nothing, and its signals for a number it
// never gave choose nothing.
TEST(NoticeRefused, ShowsNothingAndChoosesNothing) {
    NotificationsMock server("body actions");
    server.Refuse("Notify", "susssasa{sv}i", "u");
    int chosen = 0;
    qtbackend::DesktopNotice notice(testbus::SessionBus(), [&] { ++chosen; });
    notice.Show(Content());
    ASSERT_TRUE(testbus::WaitUntil([&] { return !server.CallsOf("Notify").empty(); }));
    server.EmitActionInvoked(0, "reset");
    server.EmitActionInvoked(1, "reset");
    RoundTrip(server);
    EXPECT_EQ(chosen, 0);
}

// A server that takes seconds to answer holds nothing up: Show returns at
// once and the event loop keeps running until the notice goes out.
TEST(NoticeSlowServer, HoldsNothingUp) {
    NotificationsMock server("body actions");
    server.Answer("GetCapabilities", "", "as", "import time; time.sleep(2); ret = ['body', 'actions']");
    qtbackend::DesktopNotice notice(testbus::SessionBus(), [] {});
    QElapsedTimer took;
    took.start();
    notice.Show(Content());
    EXPECT_LT(took.elapsed(), 1000) << "Show waited for the server";
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(50);
    ASSERT_TRUE(testbus::WaitUntil([&] { return !server.CallsOf("Notify").empty(); }, 10000));
    EXPECT_GE(took.elapsed(), 1900);
    EXPECT_GE(turns, 10) << "the event loop ran while the server was slow";
    EXPECT_EQ(Read(server.CallsOf("Notify")[0]).actions, QStringList({"reset", kAction}));
}

// No server when the notice is asked for: nothing, at once. A server that
// comes later shows the next one, and its button is heard.
TEST(NoticeWithoutServer, NothingThenTheServerThatCameLater) {
    ASSERT_FALSE(testbus::HasOwner(testbus::SessionBus(), "org.freedesktop.Notifications"));
    int chosen = 0;
    qtbackend::DesktopNotice notice(testbus::SessionBus(), [&] { ++chosen; });
    QElapsedTimer took;
    took.start();
    notice.Show(Content());
    EXPECT_LT(took.elapsed(), 1000);
    // The bus's own answer (no such name) comes back and is dropped.
    testbus::WaitUntil([] { return false; }, 300);

    NotificationsMock server("actions body");
    notice.Show(Content());
    ASSERT_TRUE(testbus::WaitUntil([&] { return !server.CallsOf("Notify").empty(); }));
    EXPECT_EQ(server.CallsOf("Notify").size(), 1u);
    server.EmitActionInvoked(1, "reset");
    EXPECT_TRUE(testbus::WaitUntil([&] { return chosen == 1; }));
}

}  // namespace

int main(int argc, char** argv) {
    testbus::RequirePrivateBuses();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
