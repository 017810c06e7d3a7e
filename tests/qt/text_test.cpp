// The one pair of conversions at the Qt boundary, and text typed or pasted
// by the user on its way into the program.
#include "BackendFixture.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include "window/DesignedLayout.h"
#include <QAccessible>
#include <QClipboard>
#include <QInputMethodEvent>
#include <functional>
#include <QLineEdit>

using namespace qtest_support;
using qtbackend::Narrow;
using qtbackend::Widen;

namespace {

TEST(TextConversion, CodePage932AndUnicodeBothWays) {
    // Written as bytes, so the table does not depend on the compiler's charset.
    const struct {
        const char* bytes;
        const char16_t* unicode;
    } rows[] = {
        {"12", u"12"},
        {"\x83\x5C", u"ソ"},        // trail byte 0x5C: no path separator inside
        {"\x87\x54\x87\x55", u"ⅠⅡ"},  // the NEC row, which "SHIFT_JIS" lacks
        {"\x5C", u"\\"},            // a backslash, not a yen sign
        {"\x7E", u"~"},
        {"\xBD\xC0\xB0\xC4\xB1\xAF\xCC\xDF", u"ｽﾀｰﾄｱｯﾌﾟ"},
        {"\x87\x40", u"①"},
        {"\x81\x60", u"～"},
        {"\x82\x50\x82\x51", u"１２"},
        {"", u""},
    };
    for (const auto& row : rows) {
        bool lossy = true;
        EXPECT_EQ(Widen(row.bytes, &lossy), QString::fromUtf16(row.unicode)) << row.bytes;
        EXPECT_FALSE(lossy) << row.bytes;
        lossy = true;
        EXPECT_EQ(Narrow(QString::fromUtf16(row.unicode), &lossy), row.bytes);
        EXPECT_FALSE(lossy) << row.bytes;
    }
}

TEST(TextConversion, CharactersWithoutACodePage932FormBecomeAQuestionMark) {
    const struct {
        const char16_t* unicode;
        const char* bytes;
    } rows[] = {
        {u"😀", "?"},
        {u"1😀2", "1?2"},
        {u"한국", "??"},
        {u"12한", "12?"},
        {u"€", "?"},
        {u"ソ😀ソ", "\x83\x5C?\x83\x5C"},
    };
    for (const auto& row : rows) {
        bool lossy = false;
        EXPECT_EQ(Narrow(QString::fromUtf16(row.unicode), &lossy), row.bytes);
        EXPECT_TRUE(lossy);
    }
    // Bytes that are no code page 932 text are shown as the replacement character.
    bool lossy = false;
    EXPECT_EQ(Widen("1\x83", &lossy), QString::fromUtf16(u"1\uFFFD"));
    EXPECT_TRUE(lossy);
}

TEST(TextConversion, EveryDesignedTextSurvivesTheRoundTrip) {
    DesignedTable table = DesignedControls();
    for (std::size_t i = 0; i < table.count; ++i) {
        for (const char* text : {table.rows[i].caption, table.rows[i].hint}) {
            bool lossyOut = true, lossyBack = true;
            QString shown = Widen(text, &lossyOut);
            EXPECT_EQ(Narrow(shown, &lossyBack), text) << table.rows[i].name;
            EXPECT_FALSE(lossyOut || lossyBack) << table.rows[i].name;
        }
    }
}

TEST(TextConversion, APathTheProgramCannotSpellStillNamesTheSameFile) {
    const std::string real = "/tmp/velmora-\xED\x95\x9C/\xE3\x82\xBD/settings";  // 한 and ソ, in UTF-8
    AnsiString program = qtbackend::ProgramPath(real);
    EXPECT_EQ(program, "/tmp/velmora-?/\x83\x5C/settings");
    EXPECT_EQ(qtbackend::SystemPath(program), real);
    // A file the program names inside it is inside the real folder.
    EXPECT_EQ(qtbackend::SystemPath(program + "/Velmora.ini"), real + "/Velmora.ini");
    // An unrelated path is converted as it is, and "?" stays "?".
    EXPECT_EQ(qtbackend::SystemPath("/tmp/velmora-?x/a"), "/tmp/velmora-?x/a");
    EXPECT_EQ(qtbackend::SystemPath("/tmp/\x83\x5C"), "/tmp/\xE3\x82\xBD");
}

TEST_F(BackendControls, TypedAndPastedTextReachesThePortableEditInCodePage932) {
    ShowAndFocus(form->hour);
    auto* line = static_cast<QLineEdit*>(W(form->hour));
    line->selectAll();
    QTest::keyClicks(line, "12");
    EXPECT_EQ(form->hour->Text(), "12");

    // Pasted: Japanese arrives as the program's bytes.
    QApplication::clipboard()->setText(QString::fromUtf16(u"ソⅠ"));
    line->selectAll();
    line->paste();
    EXPECT_EQ(form->hour->Text(), "\x83\x5C\x87\x54");

    // An emoji or Korean has no form in the program's text: it stands as a
    // character that is no digit, and the edit still shows what was typed.
    const struct {
        const char16_t* pasted;
        const char* stored;
    } rows[] = {{u"1😀", "1?"}, {u"한", "?"}, {u"2024", "2024"}};
    for (const auto& row : rows) {
        QApplication::clipboard()->setText(QString::fromUtf16(row.pasted));
        line->selectAll();
        line->paste();
        EXPECT_EQ(form->hour->Text(), row.stored);
        EXPECT_EQ(line->text(), QString::fromUtf16(row.pasted));
    }
    // Nothing else of the form changed on the way.
    EXPECT_EQ(form->minutes->Text(), "1");
    EXPECT_EQ(form->hourSpin->Position(), 0);
    EXPECT_TRUE(form->events.empty());

    // The strict conversion refuses such a text with its usual message.
    QApplication::clipboard()->setText(QString::fromUtf16(u"1😀"));
    line->selectAll();
    line->paste();
    try {
        StrToInt(form->hour->Text());
        ADD_FAILURE() << "converted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1?' は整数ではありません");
    }
}

TEST_F(BackendControls, TextFromAnInputMethodOrAnAssistiveToolReachesThePortableEdit) {
    ShowAndFocus(form->hour);
    auto* line = static_cast<QLineEdit*>(W(form->hour));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(accessible, nullptr);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    const auto commit = [line](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(line, &event);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        const char* stored;
    } rows[] = {
        {"replaced by an assistive tool", [&] { editable->replaceText(0, line->text().size(), "7"); }, "7"},
        {"inserted by an assistive tool", [&] { editable->insertText(1, QString::fromUtf16(u"ソ")); }, "7\x83\x5C"},
        {"deleted by an assistive tool", [&] { editable->deleteText(0, 1); }, "\x83\x5C"},
        {"committed by an input method", [&] {
             line->selectAll();
             commit(QString::fromUtf16(u"１２"));
         },
         "\x82\x50\x82\x51"},
    };
    for (const auto& row : rows) {
        row.change();
        Pump();
        EXPECT_EQ(form->hour->Text(), row.stored) << row.what;
    }
    // The program's own text is shown and stays the program's.
    form->hour->SetText("21");
    Pump();
    EXPECT_EQ(line->text(), "21");
    EXPECT_EQ(form->hour->Text(), "21");
    EXPECT_TRUE(form->events.empty());
}

}  // namespace
