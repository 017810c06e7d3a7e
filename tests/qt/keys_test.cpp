// Keyboard navigation: Tab and Shift+Tab in the designed order, arrows in a
// radio group, Enter for the default button, Alt+H for ﾍﾙﾌﾟ(H); first as Qt
// delivers keys, then typed through the X server.
#include "BackendFixture.h"
#include <QLineEdit>
#include <QProcess>
#include <QTabBar>

using namespace qtest_support;

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = Focused();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    Pump();
}

QWidget* TabStopOf(TControl* c) {
    if (auto* pages = dynamic_cast<TPageControl*>(c)) return W(pages)->findChild<QTabBar*>();
    return W(c);
}

const char* NameOf(TestForm* f, QWidget* w) {
    const std::pair<TControl*, const char*> names[] = {
        {f->ok, "ok"}, {f->help, "help"}, {f->pages, "pages"}, {f->hour, "hour"}, {f->minutes, "minutes"},
        {f->mode1, "mode1"}, {f->mode2, "mode2"}, {f->trayBox, "trayBox"}, {f->address, "address"}};
    for (auto& [c, name] : names)
        if (TabStopOf(c) == w) return name;
    return w ? "(another widget)" : "(none)";
}

TEST_F(BackendControls, TabWalksTheDesignedOrderAndTheArrowsStayInTheirGroup) {
    ShowAndFocus(form->ok);
    ASSERT_EQ(Focused(), W(form->ok));
    // Through the page and its groups; the spinners take no focus, and of
    // the radios only the checked one; round to the start.
    TControl* forward[] = {form->help, form->pages, form->hour, form->minutes, form->mode1, form->ok};
    for (TControl* next : forward) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(Focused(), TabStopOf(next)) << "got " << NameOf(form, Focused());
    }
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), W(form->mode1)) << NameOf(form, Focused());
    // Tab into an edit selects its text, ready to be typed over.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), W(form->minutes));
    EXPECT_EQ(static_cast<QLineEdit*>(W(form->minutes))->selectedText(), QString::fromLatin1("1"));
    Key(Qt::Key_Tab);

    // An arrow moves to the next radio of the group and checks it; the
    // group wraps; the checked radio is the one Tab reaches now.
    Key(Qt::Key_Right);
    EXPECT_EQ(Focused(), W(form->mode2));
    EXPECT_TRUE(form->mode2->Checked());
    Key(Qt::Key_Down);
    EXPECT_EQ(Focused(), W(form->mode1));
    EXPECT_TRUE(form->mode1->Checked());
    Key(Qt::Key_Up);
    EXPECT_EQ(Focused(), W(form->mode2));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), W(form->mode2));

    // A disabled control is passed over.
    form->minutes->SetEnabled(false);
    W(form->hour)->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), W(form->mode2)) << NameOf(form, Focused());
    EXPECT_EQ(form->events, (std::vector<AnsiString>{"mode2", "mode1", "mode2"}));
}

TEST_F(BackendControls, EnterPressesTheDefaultButtonUnlessAButtonHasTheFocusAndAltHPressesHelp) {
    ShowAndFocus(form->hour);
    Key(Qt::Key_Return);
    ASSERT_EQ(form->events, (std::vector<AnsiString>{"ok"}));
    // A focused button takes Enter for itself.
    W(form->help)->setFocus();
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->events.back(), "help");
    // The tabs give Enter to the default button.
    TabStopOf(form->pages)->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(form->events.back(), "ok");
    // Alt+H from an edit presses ﾍﾙﾌﾟ(&H), as its caption's letter says.
    W(form->hour)->setFocus();
    form->events.clear();
    Key(Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(form->events.size(), std::size_t(1));
    EXPECT_EQ(form->events.back(), "help");
    // Ctrl+Tab turns the page, Ctrl+Shift+Tab back.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->pages->ActivePage(), form->sheet2);
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->pages->ActivePage(), form->sheet1);
}

// Keys as a user types them: through the X server to the window the window
// manager made active.
bool XKeys(const QStringList& keys) {
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    arguments += keys;
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

TEST_F(BackendControls, KeysTypedThroughTheXServerTakeTheSameWays) {
    ShowAndFocus(form->ok);
    ASSERT_TRUE(XKeys({"Tab", "Tab", "Tab"}));
    QTRY_COMPARE(Focused(), W(form->hour));
    ASSERT_TRUE(XKeys({"shift+Tab"}));
    QTRY_COMPARE(Focused(), TabStopOf(form->pages));
    // The tabs' own arrows choose the page through the page control.
    ASSERT_TRUE(XKeys({"Right"}));
    QTRY_COMPARE(form->pages->ActivePage(), form->sheet2);
    ASSERT_TRUE(XKeys({"Left", "Tab", "9", "Return"}));
    QTRY_COMPARE(form->events.size(), std::size_t(1));
    EXPECT_EQ(form->events[0], "ok");
    EXPECT_EQ(form->hour->Text(), "9");  // typed over the selected "0"
    ASSERT_TRUE(XKeys({"alt+h"}));
    QTRY_COMPARE(form->events.size(), std::size_t(2));
    EXPECT_EQ(form->events[1], "help");
}

}  // namespace
