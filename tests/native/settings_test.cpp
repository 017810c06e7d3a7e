// Velmora.ini beside the executable: what start-up reads from it, what
// every close writes back, and files that are odd, broken or unwritable.
#include "ProgramFixture.h"
#include "SysUtils.h"
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// What the box at the start says, after the file's name and the reason.
const char* const kStartsWithDefaults =
    "\n既定の設定で始めます。設定を変えるか、設定終了か再設定をするまで、このファイルには書き込みません。";

// Runs the whole program against a simulated machine: a test plants the bytes of the settings
// file, lets the program start and close, and compares the bytes left behind with the expected
// text. A close is also a save, so each call of StartAndQuit can change the file, and tests that
// run the program twice without sim::Reset rely on the second start reading what the first close
// left. Boxes, read-only paths and file replacements are observed through W(), so loops over rows
// reset the world before they plant the next file.
class SettingsFile : public ProgramTest {
protected:
    // Section order, key order and CR LF line ends are part of the expectation, because tests
    // compare this text with the file byte for byte. The binary file test also expects it as the
    // block added after foreign bytes.
    static constexpr const char* kDefaults =
        "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n"
        "[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n";

    // Holds the edit texts and the stored numbers side by side because they can differ: typing
    // changes the text, while the stored number waits for arming. Both buttons of each pair are
    // recorded so that a test can see that one is on and the other off. The numbers start at 0,
    // which differs from the defaults 23, 59 and 30.
    struct Loaded {
        AnsiString hour, minute, exitTimer;
        std::int32_t exitHour = 0, exitMinute = 0, exitMinutes = 0;
        bool mode1 = false, mode1Opposite = false, mode2 = false, mode2Opposite = false, tray = false;
    };

    // Starts, records what is shown and stored, and quits.
    static Loaded StartAndQuit(int* code = nullptr) {
        Loaded l;
        // The values are copied out while the program runs, before Quit, so the caller can check
        // them after the run has ended. The close that follows goes through the normal save, so
        // the file may differ afterwards.
        int rc = harness::RunProgram("", [&] {
            l.hour = Form1->hour->Text();
            l.minute = Form1->minute->Text();
            l.exitTimer = Form1->ExitTimer->Text();
            l.exitHour = Form1->exitHour();
            l.exitMinute = Form1->exitMinute();
            l.exitMinutes = Form1->exitMinutes();
            l.mode1 = Form1->RadioButton1->Checked();
            l.mode1Opposite = Form1->RadioButton2->Checked();
            l.mode2 = Form1->RadioButton3->Checked();
            l.mode2Opposite = Form1->RadioButton4->Checked();
            l.tray = Form1->CheckBox1->Checked();
            Quit();
        });
        // Callers that do not care about the exit code pass nothing, and the pointer stays null.
        if (code) *code = rc;
        return l;
    }

    // Checks texts and stored numbers separately, since a default must reach both. The caller's
    // label goes with each failure, because several tests share these checks.
    static void ExpectDefaults(const Loaded& l, const std::string& what) {
        EXPECT_EQ(l.hour, "23") << what;
        EXPECT_EQ(l.minute, "59") << what;
        EXPECT_EQ(l.exitTimer, "30") << what;
        EXPECT_EQ(l.exitHour, 23) << what;
        EXPECT_EQ(l.exitMinute, 59) << what;
        EXPECT_EQ(l.exitMinutes, 30) << what;
        EXPECT_TRUE(l.mode1) << what;
        EXPECT_FALSE(l.mode1Opposite) << what;
        EXPECT_TRUE(l.mode2) << what;
        EXPECT_FALSE(l.mode2Opposite) << what;
        EXPECT_FALSE(l.tray) << what;
    }

    // The box a failed write shows: the file, then the reason with a full
    // stop, unless it ends in the Japanese one.
    static AnsiString WriteFailureText(const AnsiString& reason = "システム エラー 5") {
        const AnsiString stop = "。";
        // The size is compared first because reason.size() - stop.size() is unsigned and would
        // wrap for a reason shorter than the stop. "システム エラー 5" has no Japanese stop and gets ".";
        // "ファイルが 16 MB を超えています。" already ends in one and gets nothing.
        const bool stopped = reason.size() >= stop.size() && reason.compare(reason.size() - stop.size(), stop.size(), stop) == 0;
        return harness::SettingsPath() + " に書き込めません。\n" + reason + (stopped ? "" : ".");
    }
};

// ---- Reading ----

TEST_F(SettingsFile, IntegerValueTextTable) {
    // A result of 23 means the text was refused and the default stood in. "010" is decimal 10 and
    // not octal 8, "$FFFFFFFF" fills 32 bits and comes out as -1, and 2147483648 is one more than
    // a signed 32-bit number can hold. "-2147483648" is refused as well, although the type could
    // hold it. "0x0" shows that a real zero is not taken for a failure.
    struct Case { std::string text; std::int32_t value; } cases[] = {
        {"0x0A", 10}, {"0X0A", 10}, {"$0A", 10}, {"x0A", 10}, {"+10", 10}, {"010", 10},
        {"0x", 23}, {"1E", 23}, {"10h", 23}, {"", 23}, {"2147483648", 23}, {"-2147483648", 23},
        {"$FFFFFFFF", -1}, {" 10", 10}, {"10 ", 10}, {"0x0", 0}, {"-7", -7},
    };
    for (auto& c : cases) {
        // The previous row's run ended with a close that may have written the file, so each row
        // starts from a fresh world and its own text.
        sim::Reset();
        WriteSettings("[Time]\r\nhour=" + c.text + "\r\n");
        Loaded l = StartAndQuit();
        // The edit shows the number written out again in decimal, not the text of the file: "0x0A"
        // appears as "10".
        EXPECT_EQ(l.hour, IntToStr(c.value)) << "'" << c.text << "'";
        EXPECT_EQ(l.exitHour, c.value) << "'" << c.text << "'";
        // The neighbours keep their defaults.
        EXPECT_EQ(l.minute, "59") << c.text;
        EXPECT_EQ(l.exitMinutes, 30) << c.text;
    }
}

TEST_F(SettingsFile, BooleanValueTextTable) {
    // The value is read as a number, and nonzero means on. Words are no numbers, so "true", "yes"
    // and even "false" fall back to the default of mode1, which is on.
    struct Case { const char* text; bool mode1; } cases[] = {
        {"1", true}, {"2", true}, {"-1", true}, {"0x1", true}, {"0x0", false}, {"0", false}, {"$0", false},
        {"true", true}, {"yes", true}, {"false", true}, {"", true},
    };
    for (auto& c : cases) {
        sim::Reset();
        WriteSettings(std::string("[Option]\r\nmode1=") + c.text + "\r\n");
        Loaded l = StartAndQuit();
        EXPECT_EQ(l.mode1, c.mode1) << c.text;
        EXPECT_EQ(l.mode1Opposite, !c.mode1) << c.text;
    }
}

TEST_F(SettingsFile, TrayAndModeBooleansUseTheirOwnDefaults) {
    // The same text goes to two keys with opposite defaults, which tells a parsed value from a
    // fallback: "true" and the empty text leave tray off and mode2 on, while "0x10" is 16 and
    // turns both on.
    struct Case { const char* text; bool tray; bool mode2; } cases[] = {
        {"true", false, true}, {"1", true, true}, {"0", false, false}, {"0x10", true, true}, {"", false, true},
    };
    for (auto& c : cases) {
        sim::Reset();
        WriteSettings(std::string("[Option]\r\ntray=") + c.text + "\r\nmode2=" + c.text + "\r\n");
        Loaded l = StartAndQuit();
        EXPECT_EQ(l.tray, c.tray) << c.text;
        EXPECT_EQ(l.mode2, c.mode2) << c.text;
        EXPECT_EQ(l.mode2Opposite, !c.mode2) << c.text;
    }
}

TEST_F(SettingsFile, ValueTextIsCutAt1023Bytes) {
    // The two kinds of wrong value are told apart by the result: 0 means the cut text was still a
    // valid number made of zeros, 23 means that what was left was refused and the default used.
    struct Case { std::string value; std::int32_t hour; } cases[] = {
        {std::string(1022, '0') + "7", 7},   // 1023 bytes: read whole
        {std::string(1023, '0') + "7", 0},   // the 7 is cut off
        {std::string(5000, '0') + "7", 0},
        {std::string(5000, '1'), 23},        // 1023 digits: out of range
        {"5" + std::string(5000, 'x'), 23},  // still not a number once cut
    };
    for (auto& c : cases) {
        sim::Reset();
        // The minute line comes after the overlong one, so reading 4 shows that the cut-off rest
        // of the value is skipped and the next line is found where it really begins.
        WriteSettings("[Time]\r\nhour=" + c.value + "\r\nminute=4\r\n");
        int code = -1;
        Loaded l = StartAndQuit(&code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(l.exitHour, c.hour) << c.value.size() << " bytes";
        EXPECT_EQ(l.exitMinute, 4) << c.value.size() << " bytes";
    }
}

TEST_F(SettingsFile, KeysInAnyOrderAmongOthersLoadAndTheSaveKeepsTheRest) {
    // The hour=1 under [Other] is a decoy: only the hour under [Time] may be used, which gives 6.
    // The keys stand in another order than the program writes, and unknown keys lie between them.
    const std::string before =
        "; kept by hand\r\n"
        "[Other]\r\nfoo=bar\r\nhour=1\r\n"
        "[Option]\r\ntray=1\r\nextra=x\r\nmode2=0\r\nmode1=0\r\n"
        "\r\n; another comment\r\n"
        "[Time]\r\nExitTimer=45\r\nminute=7\r\nnote=keep me\r\nhour=6\r\n"
        "[Tail]\r\nz=1\r\n";
    WriteSettings(before);
    Run([] {
        EXPECT_EQ(Form1->hour->Text(), "6");
        EXPECT_EQ(Form1->minute->Text(), "7");
        EXPECT_EQ(Form1->ExitTimer->Text(), "45");
        EXPECT_FALSE(Form1->RadioButton1->Checked());
        EXPECT_TRUE(Form1->RadioButton2->Checked());
        EXPECT_FALSE(Form1->RadioButton3->Checked());
        EXPECT_TRUE(Form1->RadioButton4->Checked());
        EXPECT_TRUE(Form1->CheckBox1->Checked());
        // Back to clock mode and the icon kept: two values change in place.
        sim::Click(Form1->RadioButton3);
        sim::Click(Form1->CheckBox1);
        Quit();
    });
    // Only mode2 goes from 0 to 1 and tray from 1 to 0. Lines are changed where they stand, so a
    // save that sorted the keys or moved the sections would fail here.
    EXPECT_EQ(Settings(),
              "; kept by hand\r\n"
              "[Other]\r\nfoo=bar\r\nhour=1\r\n"
              "[Option]\r\ntray=0\r\nextra=x\r\nmode2=1\r\nmode1=0\r\n"
              "\r\n; another comment\r\n"
              "[Time]\r\nExitTimer=45\r\nminute=7\r\nnote=keep me\r\nhour=6\r\n"
              "[Tail]\r\nz=1\r\n");
}

TEST_F(SettingsFile, UnchangedSettingsLeaveTheFileByteForByte) {
    // The values equal the defaults but stand in another order, with a comment between them. A
    // save that rebuilt the file in its own order would give the same settings and still fail the
    // comparison.
    const std::string before =
        "[Option]\r\nmode2=1\r\n;c\r\nmode1=1\r\ntray=0\r\n[Time]\r\nminute=59\r\nhour=23\r\nExitTimer=30\r\n";
    WriteSettings(before);
    StartAndQuit();
    EXPECT_EQ(Settings(), before);
}

TEST_F(SettingsFile, NothingIsClamped) {
    // The numbers parse but make no sense as a time of day. They must pass unchanged through the
    // edits, the stored values and the save, which here only adds the missing [Option] section.
    WriteSettings("[Time]\r\nhour=30\r\nminute=-5\r\nExitTimer=0\r\n");
    Loaded l = StartAndQuit();
    EXPECT_EQ(l.hour, "30");
    EXPECT_EQ(l.minute, "-5");
    EXPECT_EQ(l.exitTimer, "0");
    EXPECT_EQ(l.exitHour, 30);
    EXPECT_EQ(l.exitMinute, -5);
    EXPECT_EQ(l.exitMinutes, 0);
    EXPECT_EQ(Settings(),
              "[Time]\r\nhour=30\r\nminute=-5\r\nExitTimer=0\r\n"
              "[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n");
}

// ---- Writing ----

TEST_F(SettingsFile, NoFileShowsDefaultsAndTheFirstCloseWritesAllSixInOrder) {
    // A file left from elsewhere would make the defaults and the first write prove nothing, so the
    // test stops here if there is one.
    ASSERT_FALSE(sim::FileExists(harness::SettingsPath()));
    int code = -1;
    Loaded l = StartAndQuit(&code);
    EXPECT_EQ(code, 0);
    ExpectDefaults(l, "no file");
    EXPECT_EQ(Settings(), kDefaults);
}

TEST_F(SettingsFile, NumbersAreSavedFromTheStoredValuesNotTheEdits) {
    // The stored values 5, 6 and 7 differ from both the defaults and the numbers typed below, so
    // the saved text shows which of the three sources was used.
    WriteSettings("[Time]\r\nhour=5\r\nminute=6\r\nExitTimer=7\r\n");
    Run([] {
        sim::Type(Form1->hour, "10");
        sim::Type(Form1->minute, "11");
        sim::Click(Form1->RadioButton4);
        sim::Type(Form1->ExitTimer, "12");
        Quit();
    });
    // Only the three number lines are looked for, because the click on RadioButton4 also changes
    // mode2 in the saved file.
    std::string saved = Settings();
    EXPECT_NE(saved.find("hour=5\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("minute=6\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ExitTimer=7\r\n"), std::string::npos) << saved;
}

TEST_F(SettingsFile, ArmedValuesAreSaved) {
    // The counterpart of the test before: Arm takes the typed texts over into the stored values,
    // and those are what the close saves. "0x1F" is stored as 31 and written in decimal. ExitTimer
    // was not touched and keeps 30.
    Run([] {
        sim::Type(Form1->hour, "4");
        sim::Type(Form1->minute, "0x1F");
        Arm();
        Form1->Exit1->Click();
    });
    EXPECT_EQ(Settings(),
              "[Time]\r\nhour=4\r\nminute=31\r\nExitTimer=30\r\n"
              "[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n");
}

TEST_F(SettingsFile, ChangedModeAndOptionsAreSavedAndLoadBack) {
    // Each of the three clicks moves a setting away from its default, so a key that was not saved
    // would load back as its default in the second run and be noticed.
    Run([] {
        sim::SelectPage(Form1->PageControl1, 1);
        sim::Click(Form1->RadioButton2);
        sim::Click(Form1->RadioButton4);
        sim::Click(Form1->CheckBox1);
        Quit();
    });
    EXPECT_EQ(Settings(),
              "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n"
              "[Option]\r\nmode1=0\r\nmode2=0\r\ntray=1\r\n");
    // There is no reset before this start: it has to read the file that the first close wrote.
    Loaded l = StartAndQuit();
    EXPECT_FALSE(l.mode1);
    EXPECT_TRUE(l.mode1Opposite);
    EXPECT_FALSE(l.mode2);
    EXPECT_TRUE(l.mode2Opposite);
    EXPECT_TRUE(l.tray);
}

TEST_F(SettingsFile, ReadOnlyFileReportsAndStaysAsItWas) {
    // Only hour is present, so the close has five values to add and tries to write even though the
    // person changed nothing. With a complete file there would be no write and no box.
    const std::string before = "[Time]\r\nhour=5\r\n";
    WriteSettings(before);
    W().readOnly.insert(harness::SettingsPath());
    int code = -1;
    Loaded l = StartAndQuit(&code);
    EXPECT_EQ(l.exitHour, 5);  // reading still works
    // A failed save is told to the person but does not change the exit code.
    EXPECT_EQ(code, 0);
    ASSERT_EQ(W().messageBoxes.size(), 1u);
    EXPECT_EQ(LastBox().text, WriteFailureText());
    EXPECT_EQ(LastBox().caption, "Velmora");
    EXPECT_EQ(LastBox().flags & win::MB_ICONERROR, win::MB_ICONERROR);
    EXPECT_EQ(Settings(), before);
}

TEST_F(SettingsFile, ReadOnlyPathWithNoFileCreatesNothing) {
    // With no file, the first close wants to write all six values. The refusal must be told and
    // must not leave an empty or partial file behind.
    W().readOnly.insert(harness::SettingsPath());
    int code = -1;
    StartAndQuit(&code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(W().messageBoxes.size(), 1u);
    EXPECT_EQ(LastBox().text, WriteFailureText());
    EXPECT_FALSE(sim::FileExists(harness::SettingsPath()));
}

// ---- Bad files ----

TEST_F(SettingsFile, SettingsPathIsADirectory) {
    sim::MakeDirectory(harness::SettingsPath());
    int code = -1;
    Loaded l = StartAndQuit(&code);
    EXPECT_EQ(code, 0);
    ExpectDefaults(l, "directory");
    // One box in all, and it is the one from the close: a directory in the file's place gives the
    // defaults at the start without a word.
    ASSERT_EQ(W().messageBoxes.size(), 1u);
    EXPECT_EQ(LastBox().text, WriteFailureText());
    EXPECT_EQ(LastBox().caption, "Velmora");
    EXPECT_EQ(LastBox().flags & win::MB_ICONERROR, win::MB_ICONERROR);
    EXPECT_FALSE(sim::FileExists(harness::SettingsPath()));
}

// As large a file as is read: 16 MiB, its keys at the very end.
TEST_F(SettingsFile, HugeJunkFileStillFindsTheKeysAfterIt) {
    // The leading line end closes whatever junk line comes before, so that [Time] starts a line of
    // its own. The length of this text is taken off the junk, which makes the file exactly 16 MiB.
    const std::string tail = "\r\n[Time]\r\nhour=5\r\n";
    std::string junk;
    junk.reserve(16u << 20);
    // The fixed seed gives the same junk on each run, so a failure can be repeated. The
    // multiplication below may overflow, which for an unsigned number wraps in a defined way.
    unsigned seed = 12345;
    while (junk.size() < (16u << 20) - tail.size()) {
        seed = seed * 1103515245u + 12345u;
        // The remainder is 0 to 94, so the characters run from the space to '~'. No zero byte and
        // no stray control character can turn this into a test of binary files.
        char c = static_cast<char>(' ' + (seed >> 16) % 95);
        junk += c;
        if ((seed >> 8) % 61 == 0) junk += "\r\n";
    }
    // A pass of the loop can add three bytes, one character and a line end, and so overshoot.
    // Cutting back to the exact length keeps the file from passing the limit and being refused.
    junk.resize((16u << 20) - tail.size());
    WriteSettings(junk + tail);
    int code = -1;
    Loaded l = StartAndQuit(&code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(l.exitHour, 5);
    EXPECT_EQ(l.exitMinute, 59);
    EXPECT_TRUE(W().messageBoxes.empty());
    std::string saved = Settings();
    // The searches below start at junk.size(), so the saved text must reach at least that far.
    ASSERT_GE(saved.size(), junk.size());
    // Compared by hand and not with EXPECT_EQ, which would print both texts of about 16 MiB on a
    // failure.
    EXPECT_TRUE(saved.compare(0, junk.size(), junk) == 0) << "the junk is kept as it was";
    // The search starts after the junk, so only the real keys at the end can match.
    EXPECT_NE(saved.find("[Time]\r\nhour=5\r\nminute=59\r\nExitTimer=30\r\n", junk.size()), std::string::npos);
    EXPECT_NE(saved.find("[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n", junk.size()), std::string::npos);
}

// A file that is no text: with a zero byte in its first line it is told at
// the start and left alone; with zero bytes only further on, its bytes stay
// and the six values go after them.
TEST_F(SettingsFile, BinaryFilesGiveDefaultsAndKeepTheirBytes) {
    std::string binary;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
    // Moves the leading zero byte to the end. The file then starts with 0x01, and the line feed
    // 0x0A comes long before the next zero byte, so the first line has none and the file counts as
    // readable.
    const std::string zeroLater = binary.substr(1) + binary.substr(0, 1);
    for (const std::string& file : {binary, zeroLater}) {
        const bool zeroFirst = file[0] == '\0';
        SCOPED_TRACE(zeroFirst ? "zero in the first line" : "zero bytes later");
        sim::Reset();
        WriteSettings(file);
        int code = -1;
        Loaded l = StartAndQuit(&code);
        EXPECT_EQ(code, 0);
        ExpectDefaults(l, "binary");
        if (zeroFirst) {
            ASSERT_EQ(W().messageBoxes.size(), 1u);
            EXPECT_EQ(W().messageBoxes[0].text, harness::SettingsPath() + " を読み込めません。\n" +
                                                    "先頭の行に 0 のバイトがあり、テキストとして読めません。" +
                                                    kStartsWithDefaults);
            // The close must not add the missing values here: the start could not read the file
            // and the person chose nothing.
            EXPECT_EQ(Settings(), file);
        } else {
            EXPECT_TRUE(W().messageBoxes.empty());
            // The last byte of this file is the zero moved there, not a line end, so a CR LF goes
            // in first to put [Time] on a line of its own.
            EXPECT_EQ(Settings(), file + "\r\n" + kDefaults);
        }
    }
}

TEST_F(SettingsFile, LineEndsAndMissingFinalNewline) {
    // Missing keys go to the end of their own section, and a missing section goes to the end of
    // the file. New lines take the line ends the file already uses, and a last line without one
    // gets it before anything follows. In the last row mode1 and tray therefore land before
    // [Time], and minute and ExitTimer after hour=5.
    struct Case { const char* name; std::string before; std::string after; } cases[] = {
        {"no final newline", "[Time]\r\nhour=5", std::string("[Time]\r\nhour=5\r\nminute=59\r\nExitTimer=30\r\n") +
                                                     "[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n"},
        {"CR LF", "[Time]\r\nhour=5\r\n[Option]\r\nmode2=1\r\n",
         "[Time]\r\nhour=5\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode2=1\r\nmode1=1\r\ntray=0\r\n"},
        {"LF", "[Time]\nhour=5\n[Option]\nmode2=1\n",
         "[Time]\nhour=5\nminute=59\nExitTimer=30\n[Option]\nmode2=1\nmode1=1\ntray=0\n"},
        {"LF, no final newline", "[Option]\nmode2=1\n[Time]\nhour=5",
         "[Option]\nmode2=1\nmode1=1\ntray=0\n[Time]\nhour=5\nminute=59\nExitTimer=30\n"},
    };
    for (auto& c : cases) {
        sim::Reset();
        WriteSettings(c.before);
        int code = -1;
        Loaded l = StartAndQuit(&code);
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_EQ(l.exitHour, 5) << c.name;
        EXPECT_EQ(l.exitMinute, 59) << c.name;
        EXPECT_EQ(Settings(), c.after) << c.name;
        // And what was saved loads back.
        Loaded again = StartAndQuit();
        EXPECT_EQ(again.exitHour, 5) << c.name;
        // The second close finds all six values in place, so it must not add them again.
        EXPECT_EQ(Settings(), c.after) << c.name;
    }
}

// ---- One whole write per close ----

// A literal with its zero bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    // N counts the terminating zero of the literal, so N - 1 bytes are the text. Building the
    // string from a plain pointer would stop at the first zero inside it.
    return std::string(text, N - 1);
}

// Turns each 16-bit unit into two bytes and checks nothing, so half a surrogate pair goes through
// as it is. '[' is 0x005B: 5B 00 in little endian, 00 5B in big endian. Without the mark, only the
// bytes themselves show the encoding.
std::string Utf16(const std::u16string& units, bool littleEndian, bool withMark = true) {
    std::string bytes = withMark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char16_t u : units) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += littleEndian ? lo : hi;
        bytes += littleEndian ? hi : lo;
    }
    return bytes;
}

// Each file is loaded, armed for 7:08 and quit from the icon's menu: only
// the six values change (or come in); every other byte stays, in the file's
// own encoding.
TEST_F(SettingsFile, AwkwardFilesKeepEverythingButTheSixValues) {
    const std::string option = "[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n";
    const std::string time78 = "hour=7\r\nminute=8\r\nExitTimer=30\r\n";
    // The expected number of writes is 0 where the file already holds the values in some spelling:
    // "7" in quotes is 7, so the line is left alone. In the lone CR row, changed lines keep their
    // CR, while added lines end in CR LF. In the big endian row, the added section goes before the
    // odd last byte, which stays last.
    struct Row {
        const char* what;
        std::string before;
        std::int32_t loadedHour;
        std::string after;
        std::size_t writes;
    } rows[] = {
        {"comments, blank lines, blanks around", "; mine  \r\n\r\n   \r\n[Time]\r\n  hour = 5  \r\n\tminute=6\t\r\n"
         "; between\r\n\r\n" + option, 5,
         "; mine  \r\n\r\n   \r\n[Time]\r\nhour=7\r\nminute=8\r\nExitTimer=30\r\n; between\r\n\r\n" + option, 1},
        {"zero bytes, bytes no code page 932 text has, unknown sections",
         Bytes("\x80\xA0\xFD\xFE\xFF\x81\r\n[Other]\r\nk=a\0b\r\n\0\0\0\r\n[Time]\r\nhour=5\r\n[Tail]\r\nz=\x82\r\n"), 5,
         Bytes("\x80\xA0\xFD\xFE\xFF\x81\r\n[Other]\r\nk=a\0b\r\n\0\0\0\r\n[Time]\r\n") + time78 +
             "[Tail]\r\nz=\x82\r\n" + option, 1},
        {"values that already hold keep their spelling",
         "[Time]\r\nHour = \"7\"\r\nminute='8'\r\nexittimer=30 \r\n[OPTION]\r\nmode1 = 1\r\nmode2=1\r\ntray=0", 7,
         "[Time]\r\nHour = \"7\"\r\nminute='8'\r\nexittimer=30 \r\n[OPTION]\r\nmode1 = 1\r\nmode2=1\r\ntray=0", 0},
        {"lone CR line ends", "[Time]\rhour=5\r[X]\ry=1\r", 5,
         "[Time]\rhour=7\rminute=8\r\nExitTimer=30\r\n[X]\ry=1\r" + option, 1},
        {"UTF-16, little endian, with characters code page 932 lacks",
         Utf16(u"; 設定 \u00A9\r\n[Time]\r\nhour=5\r\n[\u2603]\r\nk=\U0001F600\r\n", true), 5,
         Utf16(u"; 設定 \u00A9\r\n[Time]\r\nhour=7\r\nminute=8\r\nExitTimer=30\r\n[\u2603]\r\nk=\U0001F600\r\n"
               u"[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n", true), 1},
        {"UTF-16, big endian, half a surrogate pair, an odd last byte",
         Utf16(u"[Time]\nhour=5\nnote=\xDC00\n", false) + "A", 5,
         Utf16(u"[Time]\nhour=7\nnote=\xDC00\nminute=8\nExitTimer=30\n[Option]\nmode1=1\nmode2=1\ntray=0\n", false) +
             "A", 1},
        {"UTF-16 without its mark, shown by its first line, stays so", Utf16(u"[Time]\r\nhour=5\r\n", true, false), 5,
         Utf16(u"[Time]\r\nhour=7\r\nminute=8\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n", true,
               false), 1},
        {"after a UTF-8 mark the first line is a section, and the mark stays", "\xEF\xBB\xBF[Time]\r\nhour=5\r\n", 5,
         "\xEF\xBB\xBF[Time]\r\n" + time78 + option, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sim::Reset();
        WriteSettings(row.before);
        // No row expects -1, so a body that never ran cannot pass for a loaded hour.
        std::int32_t loaded = -1;
        Run([&] {
            // Must be read before Arm, which replaces the stored hour with the typed 7.
            loaded = Form1->exitHour();
            sim::Type(Form1->hour, "7");
            sim::Type(Form1->minute, "8");
            Arm();
            Form1->Exit1->Click();
        });
        EXPECT_EQ(loaded, row.loadedHour);
        EXPECT_TRUE(W().messageBoxes.empty());
        EXPECT_EQ(Settings(), row.after);
        // However many of the six values change or come in, the file is replaced once.
        EXPECT_EQ(W().fileReplacements.size(), row.writes);
    }
}

TEST_F(SettingsFile, ACloseWritesTheFileOnceOrNotAtAll) {
    StartAndQuit();
    // Comparing the whole list checks both that there was one replacement and that its target was
    // the settings file.
    EXPECT_EQ(W().fileReplacements, std::vector<AnsiString>{harness::SettingsPath()});
    EXPECT_EQ(Settings(), kDefaults);

    // Nothing changed: the file is not written.
    W().fileReplacements.clear();
    // Runs without a reset, since the file from the first close has to be there to find nothing
    // changed.
    StartAndQuit();
    EXPECT_TRUE(W().fileReplacements.empty());
    EXPECT_EQ(Settings(), kDefaults);

    // One option changed: one write of the whole file.
    Run([] {
        sim::SelectPage(Form1->PageControl1, 1);
        sim::Click(Form1->CheckBox1);
        Quit();
    });
    EXPECT_EQ(W().fileReplacements.size(), 1u);
    EXPECT_EQ(Settings(), "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=1\r\n");
}

// A write that cannot be made leaves the old file whole and nothing beside it.
TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAndNothingElse) {
    const std::string before = "[Time]\r\nhour=5\r\n";
    const AnsiString folder = ExtractFilePath(harness::SettingsPath());
    // The refusing path is either the file itself or its folder. The box is the same in both rows
    // and names the settings file, even when it is the folder that refuses.
    struct Row {
        const char* what;
        AnsiString refusing;
    } rows[] = {{"read-only file", harness::SettingsPath()}, {"folder that takes no new file", folder}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sim::Reset();
        WriteSettings(before);
        W().readOnly.insert(row.refusing);
        int code = -1;
        StartAndQuit(&code);
        EXPECT_EQ(code, 0);
        ASSERT_EQ(W().messageBoxes.size(), 1u);
        EXPECT_EQ(LastBox().text, WriteFailureText());
        EXPECT_EQ(Settings(), before);
        // The folder is listed on the host, where a temporary file left behind by the failed write
        // would show up as a second name.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(sim::HostPath(folder)))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Velmora.ini"});
    }
}

// ---- A file that cannot be read ----

// The box that tells the person their choice took the place of what could not be read.
AnsiString ReplacedText() {
    return "起動時に読み込めなかった " + harness::SettingsPath() + " の設定を、いまの設定で置き換えました。";
}

// A file that cannot be read at the start is told, and stays as it was
// unless the person chooses: then it takes their values if it can be read
// by the close (every other line kept, and the person told), and stays as
// it was, the failure told, if it still cannot.
TEST_F(SettingsFile, UnreadableFileIsToldAtStartAndKeptUnlessTheUserChose) {
    const std::string before = "[Time]\r\nhour=5\r\n[Mine]\r\nx=1\r\n";
    // The hour is 23 and not the 5 of the file: after a choice, the values shown on the form win,
    // even if the file can be read by then. The section [Mine] was not shown to the person and has
    // to survive.
    const std::string chosen =
        "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n[Mine]\r\nx=1\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=1\r\n";
    const std::string armed =
        "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n[Mine]\r\nx=1\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n";
    // A file of exactly 16 MiB is still read, so this one has to grow past that size.
    std::string huge = before;
    while (huge.size() <= (16u << 20)) huge += "; a comment that makes the file too large to read\r\n";
    // There is no mark, and the characters 設定 in the first line keep it from being recognised as
    // UTF-16. Taken as plain text, its first line has zero bytes, as ';' is 3B 00, so the file is
    // refused.
    const std::string unshown = Utf16(u"; 設定\r\n[Time]\r\nhour=5\r\n", true, false);
    const auto changeAnOption = [] {
        sim::SelectPage(Form1->PageControl1, 1);
        sim::Click(Form1->CheckBox1);
        Quit();
    };
    // The user action runs after the start and must end the program itself. With readableAtClose
    // the simulated hold is lifted before that action; the rows with error 0 are unreadable by
    // their own content, so there is nothing to lift.
    struct Row {
        const char* what;
        std::string file;
        std::uint32_t error;  // held by the system with this error; 0: the file itself
        AnsiString reason;
        std::function<void()> user;
        bool readableAtClose;
        std::string after;
        AnsiString told;  // the box at the close, none when empty
    } rows[] = {
        {"held open, nothing chosen", before, win::ERROR_SHARING_VIOLATION, "システム エラー 32", [] { Quit(); }, true,
         before, ""},
        {"no access, a number typed but not armed", before, win::ERROR_ACCESS_DENIED, "システム エラー 5",
         [] {
             sim::Type(Form1->hour, "10");
             Quit();
         },
         true, before, ""},
        {"an option changed", before, win::ERROR_SHARING_VIOLATION, "システム エラー 32", changeAnOption, true, chosen,
         ReplacedText()},
        {"armed with the values shown", before, win::ERROR_SHARING_VIOLATION, "システム エラー 32",
         [] {
             Arm();
             Form1->Exit1->Click();
         },
         true, armed, ReplacedText()},
        {"an option changed, still held at the close", before, win::ERROR_SHARING_VIOLATION, "システム エラー 32",
         changeAnOption, false, before, WriteFailureText("システム エラー 32")},
        {"larger than 16 MiB, an option changed", huge, 0, "ファイルが 16 MB を超えています。", changeAnOption, false,
         huge, WriteFailureText("ファイルが 16 MB を超えています。")},
        {"UTF-16 its first line does not show, armed", unshown, 0, "先頭の行に 0 のバイトがあり、テキストとして読めません。",
         [] {
             Arm();
             Form1->Exit1->Click();
         },
         false, unshown, WriteFailureText("先頭の行に 0 のバイトがあり、テキストとして読めません。")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sim::Reset();
        WriteSettings(row.file);
        if (row.error) {
            W().unreadable.insert(harness::SettingsPath());
            W().unreadableError = row.error;
        }
        Loaded shown;
        std::size_t boxesAtStart = 0;
        Run([&] {
            // Taken before the user action, so that the box of the start is counted apart from one
            // shown at the close.
            boxesAtStart = W().messageBoxes.size();
            shown.exitHour = Form1->exitHour();
            // Has to happen before the action, because the action closes the program and the close
            // tries to read the file again.
            if (row.readableAtClose) W().unreadable.clear();
            row.user();
        });
        EXPECT_EQ(shown.exitHour, 23);
        ASSERT_EQ(boxesAtStart, 1u);
        const sim::MessageBoxCall& told = W().messageBoxes.front();
        EXPECT_EQ(told.text, harness::SettingsPath() + " を読み込めません。\n" + row.reason + kStartsWithDefaults);
        EXPECT_EQ(told.caption, "Velmora");
        // The mask picks out the whole icon field. The warning icon is 0x30 and shares the bit
        // 0x10 with the error icon, so testing single bits would not tell them apart.
        EXPECT_EQ(told.flags & 0xF0, win::MB_ICONWARNING);
        // Not EXPECT_EQ, because one row would print a file of more than 16 MiB when it fails.
        EXPECT_TRUE(Settings() == row.after);
        ASSERT_EQ(W().messageBoxes.size(), row.told.empty() ? 1u : 2u);
        if (!row.told.empty()) {
            EXPECT_EQ(LastBox().text, row.told);
        }
        std::error_code ec;
        // The error code argument keeps the check from throwing. No temporary copy may stay beside
        // the file, whether the write was made, refused or not tried.
        EXPECT_FALSE(std::filesystem::exists(sim::HostPath(harness::SettingsPath() + ".tmp"), ec));
    }
}

// Started from Startup: the box waits until the program runs, armed, so it
// keeps nothing from happening. The arming by the switch is no choice of the
// person's: quit so, the file stays as it was; re-set from the icon's menu,
// it takes the values, told, or at the end of the session untold. A missing
// file is no failure and says nothing.
TEST_F(SettingsFile, UnreadableFileAtAnArmedStartKeepsTheArmingGoing) {
    const std::string before = "[Time]\r\nhour=5\r\n";
    const std::string defaults =
        "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n";
    // The first three rows end the program in different ways without a choice, so the file keeps
    // its hour=5. The last two go through reset, which counts as a choice even when the person
    // arms again with the same values.
    struct Row {
        const char* what;
        std::function<void()> end;
        std::string after;
        bool replacedTold;
    } rows[] = {
        {"quit from the icon's menu", [] { Form1->Exit1->Click(); }, before, false},
        {"closed by a message", [] { sim::Send(Form1, win::WM_CLOSE); }, before, false},
        {"the session ends", [] {
             sim::Send(Form1, win::WM_QUERYENDSESSION);
             sim::Send(Form1, win::WM_ENDSESSION, 1);
         },
         before, false},
        {"re-set, then quit", [] {
             Form1->reset->Click();
             Quit();
         },
         defaults, true},
        {"re-set and armed again, then the session ends", [] {
             Form1->reset->Click();
             Arm();
             sim::Send(Form1, win::WM_QUERYENDSESSION);
             sim::Send(Form1, win::WM_ENDSESSION, 1);
         },
         defaults, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sim::Reset();
        WriteSettings(before);
        W().unreadable.insert(harness::SettingsPath());
        bool armedWhenTold = false;
        // Looks at the program at the moment the box is up, which cannot be seen after the run.
        // Only the first box counts: a second one comes at the close, when timer and icon may be
        // in another state, and would overwrite the answer.
        W().onMessageBox = [&](const sim::MessageBoxCall&) {
            if (W().messageBoxes.size() == 1) armedWhenTold = Form1->Timer1->Enabled() && W().icons.size() == 1;
            return win::IDOK;
        };
        Run("s", [&] {
            // The box waits for the running program, so time has to move on before the file is
            // made readable again.
            sim::Advance(1);
            EXPECT_FALSE(Form1->Visible());
            // From here on the file could be read and written, so a file left unchanged is due to
            // the missing choice and not to a failed read.
            W().unreadable.clear();
            row.end();
        });
        EXPECT_TRUE(armedWhenTold);
        EXPECT_EQ(Settings(), row.after);
        // At the end of the session the values are saved without a second box, which is why the
        // last row expects its new text but only one box.
        ASSERT_EQ(W().messageBoxes.size(), row.replacedTold ? 2u : 1u);
        if (row.replacedTold) {
            EXPECT_EQ(LastBox().text, ReplacedText());
        }
    }

    // The other half of the rule: a missing file gives the defaults without any box, at the start
    // and at the close.
    sim::Reset();
    ASSERT_FALSE(sim::FileExists(harness::SettingsPath()));
    StartAndQuit();
    EXPECT_TRUE(W().messageBoxes.empty());
}

// A reader holding the file (an indexer, a virus scanner) is waited for up
// to two seconds before the failure is told; at the end of the session only
// a moment, and nothing is shown.
TEST_F(SettingsFile, AReaderHoldingTheFileIsWaitedForAWhile) {
    const std::string before = "[Time]\r\nhour=5\r\n";
    // The hour stays 5 because the file was readable at the start; only the close meets the
    // reader. The missing values are added, and tray carries the click.
    const std::string changed = "[Time]\r\nhour=5\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=1\r\n";
    struct Row {
        const char* what;
        std::uint64_t heldFor;
        bool sessionEnds;
        std::string after;
        std::uint64_t mostWaited;
        bool failureTold;
    } rows[] = {
        {"let go after a second", 1000, false, changed, 1000, false},
        {"held for good", sim::World::kForGood, false, before, 2000, true},
        {"let go in a moment as the session ends", 100, true, changed, 100, false},
        {"held for a second as the session ends", 1000, true, before, 250, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sim::Reset();
        WriteSettings(before);
        std::uint64_t closing = 0;
        Run([&] {
            sim::SelectPage(Form1->PageControl1, 1);
            sim::Click(Form1->CheckBox1);
            // The waiting is measured from here, just before the file is held, so time spent
            // earlier in the run does not count.
            closing = W().now;
            // The entry is the moment of release, so a duration is added to the clock. kForGood is
            // a marker and no duration, and goes in as it is.
            W().heldByReader[harness::SettingsPath()] =
                row.heldFor == sim::World::kForGood ? row.heldFor : closing + row.heldFor;
            if (row.sessionEnds) {
                sim::Send(Form1, win::WM_QUERYENDSESSION);
                sim::Send(Form1, win::WM_ENDSESSION, 1);
            } else {
                Quit();
            }
        });
        EXPECT_EQ(Settings(), row.after);
        EXPECT_LE(W().now - closing, row.mostWaited);
        // With the check above, this fixes the wait from both sides. A file released after 100 is
        // waited for until then, while one held for 1000 at the end of the session is given up at
        // 250, since min(1000, 250) is 250.
        EXPECT_GE(W().now - closing, std::min<std::uint64_t>(row.heldFor, row.mostWaited));
        ASSERT_EQ(W().messageBoxes.size(), row.failureTold ? 1u : 0u);
        if (row.failureTold) {
            EXPECT_EQ(LastBox().text, WriteFailureText("システム エラー 32"));
        }
    }
}

// ---- Where the file lives ----

TEST_F(SettingsFile, ExecutableInAFolderWhoseNameHasATrailByte5C) {
    W().exePath = "C:\\ソフト\\Velmora.exe";
    sim::MakeDirectory("C:\\ソフト\\");
    // Checks that the literals here are in code page 932, where ソ is 83 5C and its second byte
    // looks like a backslash. In UTF-8 the name would hold no such byte and the test would prove
    // nothing, so it stops.
    ASSERT_EQ(std::string("ソ").substr(1), "\\");  // the folder name's second byte is 0x5C
    ASSERT_EQ(harness::SettingsPath(), "C:\\ソフト\\Velmora.ini");
    WriteSettings("[Time]\r\nhour=8\r\n");
    Loaded l = StartAndQuit();
    EXPECT_EQ(l.exitHour, 8);
    EXPECT_TRUE(W().messageBoxes.empty());
    EXPECT_EQ(Settings(),
              "[Time]\r\nhour=8\r\nminute=59\r\nExitTimer=30\r\n"
              "[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n");
    // Nothing beside the wrongly cut folder name.
    EXPECT_FALSE(sim::FileExists("C:\\\x83\\Velmora.ini"));
    EXPECT_FALSE(sim::FileExists("C:\\Velmora.ini"));
}

TEST_F(SettingsFile, RenamedExecutableKeepsTheSameSettingsName) {
    // The file takes its folder from the executable but not its name: renamed.exe still writes
    // Velmora.ini, so settings survive a renaming.
    W().exePath = "C:\\Program Files\\Velmora\\renamed.exe";
    StartAndQuit();
    EXPECT_TRUE(sim::FileExists("C:\\Program Files\\Velmora\\Velmora.ini"));
}

}  // namespace
