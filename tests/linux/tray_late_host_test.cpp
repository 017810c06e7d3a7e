// The icon where no notification area exists yet: the fallback window
// stands in (undecorated, on top, in the corner, with the tip, pressed as
// the icon is), and a host that comes up later takes the icon over.
#include "TrayIcon_qt.h"
#include "support/PrivateBuses.h"
#include "support/SniHost.h"
#include "support/TrayRecorder.h"
#include "support/XWindow.h"
#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

using qtbackend::TrayIcon;
using qtbackend::TrayPress;
using testbus::SniHost;
using testbus::TrayRecorder;
using testbus::WaitUntil;
using testbus::XWindow;

namespace {

class TrayWithoutHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(testbus::HasOwner(testbus::SessionBus(), "org.kde.StatusNotifierWatcher"));
        icon_ = std::make_unique<TrayIcon>(testbus::TestIcon(), "Velmora", recorder_.OnPress(), recorder_.OnMenu());
    }
    XWindow ShownFallback() {
        QWidget* window = icon_->FallbackWindow();
        EXPECT_NE(window, nullptr);
        if (!window) return {};
        XWindow x = XWindow::Of(window);
        EXPECT_TRUE(WaitUntil([&] { return x.Viewable(); })) << x.id.toStdString();
        return x;
    }

    TrayRecorder recorder_;
    std::unique_ptr<TrayIcon> icon_;
};

TEST_F(TrayWithoutHost, FallbackIsAnUndecoratedWindowOnTopInTheCornerWithTheTip) {
    ASSERT_TRUE(icon_->Add());
    ASSERT_EQ(icon_->ShownAs(), TrayIcon::Shown::Fallback);
    XWindow x = ShownFallback();

    EXPECT_TRUE(x.Property("_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE")) << x.Property("_NET_WM_STATE").toStdString();
    // Motif hints: flags, functions, decorations...; decorations asked for: none.
    QStringList motif = x.Property("_MOTIF_WM_HINTS").section('=', 1).split(',', Qt::SkipEmptyParts);
    ASSERT_GE(motif.size(), 3) << x.Property("_MOTIF_WM_HINTS").toStdString();
    EXPECT_TRUE(motif[0].trimmed().toUInt(nullptr, 16) & 2u);
    EXPECT_EQ(motif[2].trimmed().toUInt(nullptr, 16), 0u);
    EXPECT_EQ(icon_->FallbackWindow()->toolTip(), "Velmora");
    EXPECT_TRUE(x.Property("WM_NAME").contains("\"Velmora\"")) << x.Property("WM_NAME").toStdString();

    // Small, in the bottom-right corner of the screen, clear of its edges.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed = x.Geometry();
    EXPECT_LE(placed.width(), 48);
    EXPECT_LE(placed.height(), 48);
    EXPECT_GT(placed.right(), screen.right() - 16);
    EXPECT_LE(placed.right(), screen.right());
    EXPECT_GT(placed.bottom(), screen.bottom() - 16);
    EXPECT_LE(placed.bottom(), screen.bottom());

    ASSERT_TRUE(icon_->Remove());
    EXPECT_EQ(icon_->FallbackWindow(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !x.Viewable(); }));
}

struct ClickCase {
    const char* name;
    int button;
    int repeat;
    std::vector<TrayPress> expected;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class FallbackPresses : public TrayWithoutHost, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FallbackPresses, AreReportedAsTheIconsWithThePointer) {
    const ClickCase& c = GetParam();
    ASSERT_TRUE(icon_->Add());
    XWindow x = ShownFallback();
    const QPoint at = x.Geometry().center();
    testbus::Click(at, c.button, c.repeat);
    ASSERT_TRUE(WaitUntil([&] { return recorder_.presses.size() >= c.expected.size(); }));
    WaitUntil([] { return false; }, 200);
    std::vector<TrayPress> got;
    for (const auto& p : recorder_.presses) {
        got.push_back(p.press);
        EXPECT_EQ(p.at, at);
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FallbackPresses,
    ::testing::Values(ClickCase{"Left", 1, 1, {TrayPress::Left}}, ClickCase{"Right", 3, 1, {TrayPress::Right}},
                      ClickCase{"Middle", 2, 1, {TrayPress::Middle}},
                      ClickCase{"LeftDouble", 1, 2, {TrayPress::Left, TrayPress::LeftDouble}}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// Qt's choice, made here when the host appears, lasts for the process; the
// other tests here run without a host, where that choice changes nothing.
TEST_F(TrayWithoutHost, ALateHostTakesTheIconOverFromTheFallback) {
    ASSERT_TRUE(icon_->Add());
    XWindow x = ShownFallback();

    {
        // A watcher with no host behind it shows nothing: the fallback stays.
        SniHost watcherOnly(true, false);
        WaitUntil([] { return false; }, 500);
        EXPECT_EQ(icon_->ShownAs(), TrayIcon::Shown::Fallback);
        EXPECT_TRUE(watcherOnly.Items().isEmpty());
    }
    SniHost host;
    ASSERT_TRUE(WaitUntil([&] { return host.Items().size() == 1; }));
    EXPECT_EQ(icon_->ShownAs(), TrayIcon::Shown::StatusNotifier);
    EXPECT_EQ(host.ToolTipTitle(), "Velmora");
    EXPECT_EQ(icon_->FallbackWindow(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !x.Viewable(); }));

    ASSERT_TRUE(icon_->Remove());
    EXPECT_TRUE(WaitUntil([&] { return host.Items().isEmpty(); }));
}

}  // namespace

int main(int argc, char** argv) {
    testbus::RequirePrivateBuses();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
