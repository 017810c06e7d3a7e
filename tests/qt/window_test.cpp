// The form's window as the X server and the window manager see it, and
// the pixels on the screen, at the scale the run was started with.
#include "BackendFixture.h"
#include "controls/Glyph_qt.h"
#include "XServer.h"
#include <QPushButton>
#include <QScreen>
#include <cmath>

using namespace qtest_support;

namespace {

// Device pixels for designed ones, as Qt rounds them.
int Device(double designed) { return static_cast<int>(std::lround(designed * Scale())); }

// Motif hints: flags, functions, decorations, ...
constexpr std::uint32_t kMwmFunctions = 1, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16,
                        kFuncClose = 32;

QImage Grab(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the picture appears in the image, fully opaque pixels compared; (-1,-1) when nowhere.
QPoint Find(const QImage& image, const QImage& picture) {
    for (int y = 0; y + picture.height() <= image.height(); ++y)
        for (int x = 0; x + picture.width() <= image.width(); ++x) {
            bool same = true;
            for (int py = 0; same && py < picture.height(); ++py)
                for (int px = 0; same && px < picture.width(); ++px) {
                    QRgb p = picture.pixel(px, py);
                    if (qAlpha(p) == 255 && (image.pixel(x + px, y + py) & 0xFFFFFF) != (p & 0xFFFFFF)) same = false;
                }
            if (same) return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

TEST_F(BackendControls, TheWindowIsFixedInSizeWithoutCaptionButtonsAtTheScreensScale) {
    form->Show();
    QWidget* window = W(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect firstPainted = xserver::Geometry(window);
    Pump();
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), Scale());

    // The client area in device pixels, to a pixel of rounding.
    QRect onScreen = xserver::Geometry(window);
    EXPECT_LE(std::abs(onScreen.width() - 400 * Scale()), 0.5 + 1e-9) << onScreen.width();
    EXPECT_LE(std::abs(onScreen.height() - 216 * Scale()), 0.5 + 1e-9) << onScreen.height();

    // Smallest and largest size are the same: the user cannot resize it.
    std::vector<std::uint32_t> sizes = xserver::Cardinals(window, "WM_NORMAL_HINTS");
    ASSERT_GE(sizes.size(), 9u);
    EXPECT_EQ(sizes[5], static_cast<std::uint32_t>(onScreen.width()));   // minimum
    EXPECT_EQ(sizes[6], static_cast<std::uint32_t>(onScreen.height()));
    EXPECT_EQ(sizes[7], static_cast<std::uint32_t>(onScreen.width()));   // maximum
    EXPECT_EQ(sizes[8], static_cast<std::uint32_t>(onScreen.height()));
    // No close, no minimize, no maximize is asked for.
    std::vector<std::uint32_t> motif = xserver::Cardinals(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 2u);
    EXPECT_TRUE(motif[0] & kMwmFunctions);
    EXPECT_TRUE(motif[1] & kFuncMove);
    EXPECT_FALSE(motif[1] & (kFuncClose | kFuncMinimize | kFuncMaximize)) << std::hex << motif[1];
    // The window manager took that: it offers no resizing and no maximizing.
    QStringList actions;
    for (int i = 0; i < 50 && actions.isEmpty(); ++i) {
        QTest::qWait(20);
        actions = xserver::AllowedActions(window);
    }
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_FALSE(actions.contains("_NET_WM_ACTION_RESIZE")) << actions.join(' ').toStdString();
    EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf16(u"テスト ソフト"));

    // Shown the first time in the middle of the screen's free area, frame and all.
    QRect area = window->screen()->availableGeometry();
    QTRY_VERIFY(window->frameGeometry().size() != window->size());
    QTRY_VERIFY(std::abs(window->frameGeometry().center().y() - area.center().y()) <= 1);
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - area.center().x()), 1);
    // So the X server has it, frame and all, and so it was from its first
    // paint on: placed before it was mapped, not moved once framed.
    const std::vector<std::uint32_t> frame = xserver::Cardinals(window, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(frame.size(), 4u);
    const QRect inside = xserver::Geometry(window);
    const QRect whole = inside.adjusted(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
    const qreal dpr = window->devicePixelRatioF();
    const QPointF middle = QRectF(area.topLeft() * dpr, area.size() * dpr).center();
    EXPECT_LE(std::abs(QRectF(whole).center().x() - middle.x()), 1.5) << whole.x() << "," << whole.y();
    EXPECT_LE(std::abs(QRectF(whole).center().y() - middle.y()), 1.5) << whole.x() << "," << whole.y();
    EXPECT_EQ(firstPainted, inside);
    // Moved by the user, hidden and shown again, as often as arming and
    // re-setting do it: where the user left it, to the pixel.
    window->move(window->pos() + QPoint(30, 20));
    QTest::qWait(100);
    QRect moved = xserver::Geometry(window);
    for (int round = 0; round < 3; ++round) {
        form->Hide();
        Pump();
        EXPECT_FALSE(window->isVisible());
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(100);
        EXPECT_EQ(xserver::Geometry(window), moved) << "round " << round;
    }
}

TEST_F(BackendControls, ACloseFromTheWindowManagerIsTheFormsCloseMessage) {
    TApplication* outer = Application;
    {
        TApplication application;
        TestForm* main = nullptr;
        application.CreateForm(main);
        main->Show();
        QWidget* window = W(main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        xserver::CloseThroughWindowManager(window);
        // The main form's close ends the program; the window stays for the exit steps to take.
        QTRY_VERIFY_WITH_TIMEOUT(application.Terminated(), 5000);
        EXPECT_EQ(std::count(main->messages.begin(), main->messages.end(), win::WM_CLOSE), 1);
        EXPECT_TRUE(window->isVisible());
        // Terminated, the loop returns at once.
        sys::RunMessageLoop(application);
        TApplication::ExitStep();
        Pump();
    }
    Application = outer;
}

TEST_F(BackendControls, OnTheScreenTheGlyphsAndTheTitleAreDrawnAtTheScale) {
    form->pages->SetActivePage(form->sheet2);
    form->Show();
    QWidget* window = W(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(100);
    QImage screen = Grab(window);
    ASSERT_EQ(screen.width(), xserver::Geometry(window).width());

    // The check mark, pixel for pixel the map repeated to the device size,
    // inside the button's place on the screen.
    const int side = Device(16);
    QImage glyph = qtbackend::GlyphImage(bkOK, 0).scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QRect button(Device(112), Device(184), Device(89), Device(25));
    QPoint at = Find(screen.copy(button), glyph);
    // For a look when this fails: VELMORA_KEEP_GRABS=FOLDER keeps what was compared.
    if (const char* keep = std::getenv("VELMORA_KEEP_GRABS")) {
        screen.save(QString::fromLocal8Bit(keep) + "/window.png");
        glyph.save(QString::fromLocal8Bit(keep) + "/glyph.png");
    }
    ASSERT_NE(at, QPoint(-1, -1)) << "check mark not on the OK button";
    // Greyed on a disabled button.
    form->ok->SetEnabled(false);
    QTest::qWait(100);
    screen = Grab(window);
    QImage grey = qtbackend::GlyphImage(bkOK, 1).scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_EQ(Find(screen.copy(button), grey), at);
    EXPECT_EQ(Find(screen.copy(button), glyph), QPoint(-1, -1));

    // The title's red text lies in its place: the page at (8+4, 8+24), the label at (16, 16) in it.
    QRect title(Device(8 + 4 + 16), Device(8 + 24 + 16), Device(326), Device(24));
    QRect red;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            QRgb p = screen.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) red |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(red.isNull()) << "no red text";
    EXPECT_TRUE(title.contains(red)) << red.x() << "," << red.y() << " " << red.width() << "x" << red.height();
    // Drawn from the left of its place, and 24 designed pixels high text is well over 12 of them.
    EXPECT_LE(red.left() - title.left(), Device(3));
    EXPECT_GT(red.height(), Device(12));
}

}  // namespace
