// The icon where a StatusNotifierItem host runs from the start: the item,
// its tip, presses at the pointer, the exported menu kept current, a host
// that restarts, and add and remove.
#include "TrayIcon_qt.h"
#include "support/PrivateBuses.h"
#include "support/SniHost.h"
#include "support/TrayRecorder.h"
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using qtbackend::TrayIcon;
using qtbackend::TrayPress;
using testbus::SniHost;
using testbus::TrayRecorder;
using testbus::WaitUntil;

namespace {

// Each test gets its own host process and its own icon, which is built but not yet added, so a
// test can set the menu first.
class TrayWithHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QApplication::instance());
        icon_ = std::make_unique<TrayIcon>(testbus::TestIcon(), "Velmora", recorder_.OnPress(), recorder_.OnMenu());
    }
    void TearDown() override {
        // The icon goes first, while the host still runs and can be asked whether the item has
        // left.
        icon_.reset();
        // No item of this test may linger for the next.
        EXPECT_TRUE(WaitUntil([&] { return host_.Items().isEmpty(); }));
    }
    // Asks the host again on each round, since an item registers over the bus some time after
    // Add() returns.
    bool WaitForItems(int count) {
        return WaitUntil([&] { return host_.Items().size() == count; });
    }

    // The order of the members matters: the host is up before the icon exists, and the recorder
    // outlives the icon, whose handlers point into it.
    SniHost host_;
    TrayRecorder recorder_;
    std::unique_ptr<TrayIcon> icon_;
};

TEST_F(TrayWithHost, RegistersOneItemWithTheTip) {
    ASSERT_TRUE(icon_->Add());
    EXPECT_EQ(icon_->ShownAs(), TrayIcon::Shown::StatusNotifier);
    ASSERT_TRUE(WaitForItems(1));
    EXPECT_EQ(host_.ToolTipTitle(), "Velmora");
    EXPECT_EQ(icon_->FallbackWindow(), nullptr);

    // As the shell does: a second add is refused, and still one item.
    EXPECT_FALSE(icon_->Add());
    // A condition that never holds makes a pause of 300 ms, time for a wrongly added second item
    // to reach the host.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(host_.Items().size(), 1);
}

struct PressCase {
    const char* name;
    bool context;  // ContextMenu rather than Activate
    TrayPress expected;
    QPoint pointer;
};
// Lets a failed case be printed by its name instead of as raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class TrayPresses : public TrayWithHost, public ::testing::WithParamInterface<PressCase> {};

TEST_P(TrayPresses, ReportThePressAtThePointer) {
    const PressCase& c = GetParam();
    ASSERT_TRUE(icon_->Add());
    ASSERT_TRUE(WaitForItems(1));
    QCursor::setPos(c.pointer);
    // The pointer move goes through the X server, so the press waits until the new position can be
    // read back.
    ASSERT_TRUE(WaitUntil([&] { return QCursor::pos() == c.pointer; }));

    // The host's own coordinates are the panel's; the menu opens at the pointer.
    if (c.context) host_.ContextMenu(7, 9);
    else host_.Activate(7, 9);
    ASSERT_TRUE(WaitUntil([&] { return !recorder_.presses.empty(); }));
    // Leaves time for a doubled report, which the exact count then catches.
    WaitUntil([] { return false; }, 200);
    ASSERT_EQ(recorder_.presses.size(), 1u);
    EXPECT_EQ(recorder_.presses[0].press, c.expected);
    // Reporting the host's (7, 9) would fail here, as both cases put the pointer far from it.
    EXPECT_EQ(recorder_.presses[0].at, c.pointer);
    EXPECT_TRUE(recorder_.chosen.empty());
}

// The two pointer positions differ, so a position left over from one case cannot pass in the
// other.
INSTANTIATE_TEST_SUITE_P(Host, TrayPresses,
                         ::testing::Values(PressCase{"Activate", false, TrayPress::Left, QPoint(640, 400)},
                                           PressCase{"ContextMenu", true, TrayPress::Right, QPoint(1200, 780)}),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// What the host would draw, entry by entry.
struct Drawn {
    QString label;
    bool enabled;
    QString type;
    bool operator==(const Drawn& o) const { return label == o.label && enabled == o.enabled && type == o.type; }
};
// Lets a failed comparison of menus show the entries in readable form.
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    return os << "{" << d.label.toStdString() << ", " << d.enabled << ", " << d.type.toStdString() << "}";
}
std::vector<Drawn> DrawnMenu(SniHost& host) {
    std::vector<Drawn> drawn;
    // Hidden entries are dropped, and a separator's label is blanked because it is not drawn; the
    // comparison then covers only what a user would see.
    for (const auto& e : host.MenuLayout())
        if (e.visible) drawn.push_back({e.type == "separator" ? QString() : e.label, e.enabled, e.type});
    return drawn;
}

TEST_F(TrayWithHost, ExportsTheProgramsMenuKeptCurrentAndClickable) {
    const QString clock = QString::fromUtf8(u8"終了時刻は23時59分");
    icon_->SetMenu(testbus::ArmedMenu(clock));
    ASSERT_TRUE(icon_->Add());
    ASSERT_TRUE(WaitForItems(1));

    const QString reset = QString::fromUtf8(u8"再設定"), quit = QString::fromUtf8(u8"終了する");
    EXPECT_EQ(DrawnMenu(host_), (std::vector<Drawn>{{clock, false, "standard"},
                                                    {QString(), true, "separator"},
                                                    {reset, true, "standard"},
                                                    {quit, true, "standard"}}));

    // Each counted minute changes the status line; re-setting greys 再設定.
    const QString left = QString::fromUtf8(u8"残り5分");
    // The whole menu is replaced while the item is registered. No wait is needed before the next
    // check, because reading the layout has the host ask for the menu afresh.
    icon_->SetMenu(testbus::ArmedMenu(left, false));
    EXPECT_EQ(DrawnMenu(host_), (std::vector<Drawn>{{left, false, "standard"},
                                                    {QString(), true, "separator"},
                                                    {reset, false, "standard"},
                                                    {quit, true, "standard"}}));

    // Read again after the change, since a click needs the ids of the menu as it is now.
    auto layout = host_.MenuLayout();
    ASSERT_EQ(layout.size(), 4u);
    host_.MenuEvent(layout[3].id);
    ASSERT_TRUE(WaitUntil([&] { return !recorder_.chosen.empty(); }));
    // The choice is reported as the index in the list given to SetMenu, separator included: status
    // 0, separator 1, set again 2, quit 3.
    EXPECT_EQ(recorder_.chosen, std::vector<int>{3});
    EXPECT_TRUE(recorder_.presses.empty());
}

TEST_F(TrayWithHost, AHostAboutToDrawTheMenuGetsTheEntriesAsTheyAreNow) {
    QString status = QString::fromUtf8(u8"残り10分");
    bool resetEnabled = true;
    // The source reads both variables by reference, so changing them changes the next menu it
    // builds without a call to the icon.
    icon_->SetMenuSource([&] { return testbus::ArmedMenu(status, resetEnabled); });
    ASSERT_TRUE(icon_->Add());
    ASSERT_TRUE(WaitForItems(1));
    EXPECT_EQ(DrawnMenu(host_).at(0).label, status);

    // Changed behind the icon's back, as a tick changes the status line.
    status = QString::fromUtf8(u8"残り9分");
    resetEnabled = false;
    // Read once and kept, so the label and the enabled state are checked on the same menu.
    auto drawn = DrawnMenu(host_);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].label, status);
    EXPECT_FALSE(drawn[2].enabled);
}

// The program runs (a tick, a choice) and its loop then waits again.
void LetTheProgramRun() {
    // A nested loop really goes to sleep between events, unlike WaitUntil, which handles what is
    // pending and sleeps outside Qt. The timer ends it after 50 ms.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(TrayWithHost, AHostThatOnlyListensSeesEachChangeOfTheStatusLine) {
    QString status = QString::fromUtf8(u8"残り10分");
    bool resetEnabled = true;
    icon_->SetMenuSource([&] { return testbus::ArmedMenu(status, resetEnabled); });
    ASSERT_TRUE(icon_->Add());
    ASSERT_TRUE(WaitForItems(1));
    // FollowedMenu does not announce that it is about to draw, so what it shows must have been
    // sent by the icon unasked.
    ASSERT_EQ(host_.FollowedMenu().size(), 4u);
    EXPECT_EQ(host_.FollowedMenu()[0].label, status);

    for (const char* left : {u8"残り9分", u8"残り8分"}) {
        status = QString::fromUtf8(left);
        // Two rounds cover both directions: the entry is greyed with 残り9分 and enabled again with
        // 残り8分.
        resetEnabled = !resetEnabled;
        LetTheProgramRun();
        // The change reaches the host by signals, so the label and the state are polled until both
        // match in one reading.
        EXPECT_TRUE(WaitUntil([&] {
            auto drawn = host_.FollowedMenu();
            return drawn.size() == 4u && drawn[0].label == status && drawn[2].enabled == resetEnabled;
        })) << left;
    }
}

// Every picture a panel draws at goes to the host; Qt sends none above
// 64 px (a larger panel finds the installed icon by its name).
TEST_F(TrayWithHost, OffersThePicturesOfTheIconUpTo64) {
    QIcon icon;
    for (int side : {16, 32, 48, 64, 256}) {
        QPixmap picture(side, side);
        picture.fill(Qt::darkRed);
        icon.addPixmap(picture);
    }
    // Takes the place of the icon from SetUp, which was never added and so left no item with the
    // host.
    icon_ = std::make_unique<TrayIcon>(icon, "Velmora", recorder_.OnPress(), recorder_.OnMenu());
    ASSERT_TRUE(icon_->Add());
    ASSERT_TRUE(WaitForItems(1));
    auto [name, widths] = host_.IconOffered();
    // The order of the pictures is not part of what is tested, so the widths are sorted before
    // they are compared; 256 must be missing.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (QList<int>{16, 32, 48, 64}));
}

TEST_F(TrayWithHost, ARestartedHostGetsTheIconBackAndTheGapIsCovered) {
    icon_->SetMenu(testbus::ArmedMenu(QString::fromUtf8(u8"残り3分")));
    ASSERT_TRUE(icon_->Add());
    ASSERT_TRUE(WaitForItems(1));

    host_.Stop();
    // Stop() returns when the name is gone from the bus, but the icon learns of that through its
    // own events, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return icon_->ShownAs() == TrayIcon::Shown::Fallback; }));
    ASSERT_NE(icon_->FallbackWindow(), nullptr);
    EXPECT_TRUE(icon_->FallbackWindow()->isVisible());

    host_.Start();
    ASSERT_TRUE(WaitForItems(1));
    EXPECT_EQ(icon_->ShownAs(), TrayIcon::Shown::StatusNotifier);
    EXPECT_EQ(icon_->FallbackWindow(), nullptr);
    EXPECT_EQ(host_.ToolTipTitle(), "Velmora");
    // The menu was set once, before the first Add(); its four entries must come back without a
    // second SetMenu.
    EXPECT_EQ(DrawnMenu(host_).size(), 4u);
}

TEST_F(TrayWithHost, RemoveTakesTheIconAwayAndAHostRestartBringsNothingBack) {
    ASSERT_TRUE(icon_->Add());
    ASSERT_TRUE(WaitForItems(1));
    ASSERT_TRUE(icon_->Remove());
    ASSERT_TRUE(WaitForItems(0));
    EXPECT_EQ(icon_->ShownAs(), TrayIcon::Shown::Nothing);
    // Removing an icon that is not there is refused, as a second Add() is.
    EXPECT_FALSE(icon_->Remove());

    host_.Stop();
    // Time for the icon to notice the lost host; once removed, it must not answer with the
    // fallback window.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(icon_->FallbackWindow(), nullptr);
    host_.Start();
    // Absence cannot be waited for, so the new host gets half a second in which a wrong
    // registration would show.
    WaitUntil([] { return false; }, 500);
    EXPECT_TRUE(host_.Items().isEmpty());
    EXPECT_EQ(icon_->ShownAs(), TrayIcon::Shown::Nothing);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before QApplication, which may itself connect to the session bus; with unfit addresses
    // the program exits here with status 2.
    testbus::RequirePrivateBuses();
    // Must exist before the tests run, as SetUp checks, and stays alive until they have all ended.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
