// The icon in an XEmbed tray (trayer, a standard stand-alone one) where no
// StatusNotifierItem host runs: a tray that comes up after the program gets
// the icon, docked; presses come back with the pointer, and a right press
// opens nothing of Qt's own. A tray that goes leaves the stand-in, and one
// that comes back takes the icon again.
#include "TrayIcon_qt.h"
#include "support/PrivateBuses.h"
#include "support/TrayRecorder.h"
#include "support/XWindow.h"
#include <QApplication>
#include <QProcess>
#include <gtest/gtest.h>

using qtbackend::TrayIcon;
using qtbackend::TrayPress;
using testbus::TrayRecorder;
using testbus::WaitUntil;
using testbus::XWindow;

namespace {

// The window Qt made for the icon in the tray.
QWidget* QtTrayWindow() {
    for (QWidget* w : QApplication::allWidgets())
        if (QByteArray(w->metaObject()->className()) == "QSystemTrayIconSys") return w;
    return nullptr;
}

TEST(TrayInXEmbed, ALateTrayGetsTheIconDockedAndPressesComeBack) {
    ASSERT_FALSE(testbus::HasOwner(testbus::SessionBus(), "org.kde.StatusNotifierWatcher"));
    TrayRecorder recorder;
    TrayIcon icon(testbus::TestIcon(), "Velmora", recorder.OnPress(), recorder.OnMenu());
    icon.SetMenu(testbus::ArmedMenu(QString::fromUtf8(u8"残り9分")));
    ASSERT_TRUE(icon.Add());
    ASSERT_EQ(icon.ShownAs(), TrayIcon::Shown::Fallback);

    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto startTray = [&] {
        tray.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
                              "--height", "28"});
    };
    const auto docked = [&] {
        QWidget* window = QtTrayWindow();
        return icon.ShownAs() == TrayIcon::Shown::XEmbed && !icon.FallbackWindow() && window &&
               XWindow::Of(window).Reparented() && window->isVisible();
    };
    startTray();
    ASSERT_TRUE(WaitUntil(docked));
    EXPECT_EQ(QtTrayWindow()->toolTip(), "Velmora");

    // The tray killed (no goodbye of its own): the stand-in at once, shown.
    tray.kill();
    tray.waitForFinished(5000);
    ASSERT_TRUE(WaitUntil([&] { return icon.FallbackWindow() && icon.FallbackWindow()->isVisible(); }));
    EXPECT_EQ(icon.ShownAs(), TrayIcon::Shown::Fallback);
    EXPECT_EQ(QtTrayWindow(), nullptr);
    // Back again: docked once more, the stand-in gone.
    startTray();
    ASSERT_TRUE(WaitUntil(docked));
    QWidget* dockedWindow = QtTrayWindow();

    const QPoint at = XWindow::Of(dockedWindow).Geometry().center();
    for (auto [button, expected] : {std::pair{1, TrayPress::Left}, std::pair{3, TrayPress::Right}}) {
        recorder.presses.clear();
        testbus::Click(at, button);
        ASSERT_TRUE(WaitUntil([&] { return !recorder.presses.empty(); })) << "button " << button;
        WaitUntil([] { return false; }, 200);
        ASSERT_EQ(recorder.presses.size(), 1u);
        EXPECT_EQ(recorder.presses[0].press, expected);
        EXPECT_EQ(recorder.presses[0].at, at);
        // The program opens its own popup; Qt must not open one besides.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    ASSERT_TRUE(icon.Remove());
    EXPECT_EQ(QtTrayWindow(), nullptr);
    EXPECT_EQ(icon.FallbackWindow(), nullptr);
    tray.terminate();
    tray.waitForFinished(5000);
}

}  // namespace

int main(int argc, char** argv) {
    testbus::RequirePrivateBuses();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
