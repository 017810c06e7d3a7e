/*
 * Runs settings text of sections and keys through Lookup and Write, which take the whole text on
 * each call, and through an index that is carried along from write to write. Expected results come
 * from a table of cases on disk, from rows written out here, or from one way of reading and
 * writing checked against the other. Texts are held as std::string throughout, so zero bytes and
 * bytes above 0x7F can stand anywhere in them. The random tests start from fixed seeds, which
 * gives the same texts on every run. Where steps build on each other, the text one step leaves is
 * the input of the next.
 */
#include "ProfileFile.h"
#include "ProfileCases.h"
#include "ProfileIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using profile::CopyOut;
using profile::Lookup;
using profile::Write;

// The slash is added here, so VELMORA_TEST_DATA has to name the directory and works without a
// slash at its end.
std::string TablePath() { return std::string(VELMORA_TEST_DATA) + "/profile_cases.txt"; }

// A text with its index, written through the index as a settings file is.
struct Indexed {
    // Must stay declared before index: members are initialized in the order of declaration, and
    // index is built from this copy of the text.
    std::string text;
    // Holds good for the text as it stands at the moment. Any change to text has to go through
    // Put, or Find and Write would be given a text the index does not describe.
    profile::Index index{text};

    // A miss gives the default as profile::DefaultValue returns it rather than the raw argument,
    // so that the result can be compared directly with that of Lookup, which is handed the same
    // default.
    std::string Get(const std::string& section, const std::string& key, const std::string& defaultValue) const {
        std::string value;
        return index.Find(text, section, key, value) ? value : profile::DefaultValue(defaultValue);
    }
    // The order matters: the plan is worked out against the old text, the change in it is then
    // applied to that same text, and Follow gets the new text together with the plan that led to
    // it.
    void Put(const std::string& section, const std::string& key, const std::string& value) {
        const profile::Index::Plan plan = index.Write(text, section, key, value);
        text = profile::Apply(text, plan.change);
        index.Follow(text, plan);
    }
};

// --- The shared table -------------------------------------------------------

TEST(ProfileCases, EveryCaseOfTheTableHolds) {
    std::vector<profile_cases::Case> cases = profile_cases::Load(TablePath());
    // An empty list would let the loop below pass without having checked anything.
    ASSERT_FALSE(cases.empty());
    for (const profile_cases::Case& c : cases) {
        // Two copies go through the same steps. This one is set to the expected text after each
        // put, so one failed write does not spoil the steps after it; the copy in indexed goes on
        // from its own result, as its index belongs to that text.
        std::string text = c.text;
        Indexed indexed{c.text};  // the index follows its own writes from the start
        for (const profile_cases::Step& step : c.steps) {
            // Names the case and the line in the table in every failure below, since the source
            // line is the same for all cases.
            SCOPED_TRACE("case '" + c.name + "', line " + std::to_string(step.line));
            if (step.kind == profile_cases::Step::Kind::Get) {
                EXPECT_EQ(Lookup(text, step.section, step.key, step.argument), step.expected);
                EXPECT_EQ(indexed.Get(step.section, step.key, step.argument), step.expected);
            } else {
                EXPECT_EQ(Write(text, step.section, step.key, step.argument), step.expected);
                indexed.Put(step.section, step.key, step.argument);
                EXPECT_EQ(indexed.text, step.expected);
                text = step.expected;  // later steps start from the file as it should be
            }
        }
    }
}

TEST(ProfileCases, ParserDecodesEscapesAndChainsSteps) {
    // Mixes what the parser has to put up with: a comment and a blank line before the first case,
    // CR LF beside LF, an indented line, fields parted by several blanks or a tab, a name with
    // blanks in it, and hex digits of either case.
    const std::string table =
        "# comment\r\n"
        "\n"
        "case escapes and all\n"
        "  text \"a\\r\\n\\t\\v\\\\\\\"\\0\\x41\\xfF\"\n"
        "get \"s\" \"k\"  \"\"\t\"v w\"\n"
        "put \"\" \"\" \"x\" \"\"\n"
        "case second\n"
        "text \"\"\n"
        "get \"a\" \"b\" \"c\" \"d\"\n";
    std::vector<profile_cases::Case> cases = profile_cases::ParseText(table);
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].name, "escapes and all");
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // Ten bytes: a, CR, LF, tab, vertical tab, backslash, quote, zero, A (from \x41) and 0xFF.
    EXPECT_EQ(cases[0].text, std::string("a\r\n\t\v\\\"\0A\xff", 10));
    ASSERT_EQ(cases[0].steps.size(), 2u);
    const profile_cases::Step& get = cases[0].steps[0];
    EXPECT_EQ(get.kind, profile_cases::Step::Kind::Get);
    // Lines count from 1 and include the comment and the blank line: comment 1, blank 2, case 3,
    // text 4, get 5.
    EXPECT_EQ(get.line, 5);
    EXPECT_EQ(get.section, "s");
    EXPECT_EQ(get.key, "k");
    EXPECT_EQ(get.argument, "");
    EXPECT_EQ(get.expected, "v w");
    EXPECT_EQ(cases[0].steps[1].kind, profile_cases::Step::Kind::Put);
    EXPECT_EQ(cases[0].steps[1].argument, "x");
    // The fourth field of a get is the expected value; the third, "c" here, is the default handed
    // to the lookup.
    EXPECT_EQ(cases[1].steps[0].expected, "d");
}

TEST(ProfileCases, ParserRejectsMalformedTables) {
    // A lenient reader would quietly drop cases; each of these must be an error.
    const char* const bad[] = {
        "get \"s\" \"k\" \"\" \"v\"\n",                             // step before any case
        "case c\nget \"s\" \"k\" \"\" \"v\"\n",                     // step before the text
        "case c\ntext \"\"\n",                                      // case without steps
        "case c\ntext \"a\\q\"\nget \"s\" \"k\" \"\" \"v\"\n",      // unknown escape
        "case c\ntext \"\\x4\"\nget \"s\" \"k\" \"\" \"v\"\n",      // short \x
        "case c\ntext \"open\nget \"s\" \"k\" \"\" \"v\"\n",        // unterminated field
        "case c\ntext \"\"\nget \"s\" \"k\" \"\"\n",                // three fields
        "case c\ntext \"\"\nget \"s\" \"k\" \"\" \"v\" \"w\"\n",    // five fields
        "case c\ntext \"\"\nget \"s\"\"k\" \"\" \"v\"\n",           // fields run together
        "case c\ntext \"\"\nget s \"k\" \"\" \"v\"\n",              // unquoted field
        "case c\ntext \"\"\ntext \"\"\nget \"s\" \"k\" \"\" \"v\"\n",  // two texts
        "case c\ntext \"\"\nlookup \"s\" \"k\" \"\" \"v\"\n",       // unknown word
        "case\ntext \"\"\nget \"s\" \"k\" \"\" \"v\"\n",            // nameless case
    };
    for (const char* table : bad) {
        SCOPED_TRACE(table);
        // An exception of another type fails the test as well as none at all.
        EXPECT_THROW(profile_cases::ParseText(table), profile_cases::ParseError);
    }
}

// --- Size and bytes ---------------------------------------------------------

TEST(ProfileFile, HugeFileIsReadAndWrittenAtItsEnd) {
    std::string text;
    // Sections s0 to s199999, each with its own number as the value of k, so a lookup that lands
    // in the wrong section shows by its value. s200000 is the first name that is missing.
    for (int i = 0; i < 200000; ++i) text += "[s" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    const std::string tail = "[Time]\r\nhour=1\r\n";
    text += tail;

    EXPECT_EQ(Lookup(text, "Time", "hour", ""), "1");
    EXPECT_EQ(Lookup(text, "s199999", "k", ""), "199999");
    EXPECT_EQ(Lookup(text, "s0", "k", ""), "0");
    EXPECT_EQ(Lookup(text, "s200000", "k", "none"), "none");

    std::string replaced = Write(text, "Time", "hour", "22");
    // Compared inside EXPECT_TRUE, here and below, so that a failure does not print texts of
    // several megabytes.
    EXPECT_TRUE(replaced == text.substr(0, text.size() - tail.size()) + "[Time]\r\nhour=22\r\n");
    std::string added = Write(text, "Time", "minute", "5");
    EXPECT_TRUE(added == text + "minute=5\r\n");
    // Asked for as S0 and K, found as s0 and k: case does not count, and the file's spelling
    // stays. The two lines at the start take up 11 bytes, and everything after them must be the
    // same.
    std::string first = Write(text, "S0", "K", "x");
    EXPECT_TRUE(first == "[s0]\r\nk=x\r\n" + text.substr(std::strlen("[s0]\r\nk=0\r\n")));

    // Through the index: a write near the start moves every line after it.
    Indexed indexed{text};
    indexed.Put("S0", "K", "x");
    EXPECT_TRUE(indexed.text == first);
    EXPECT_EQ(indexed.Get("Time", "hour", ""), "1");
    EXPECT_EQ(indexed.Get("s199999", "k", ""), "199999");
    indexed.Put("Time", "minute", "5");
    // The second indexed write must match a one-pass write into the text the first one left, which
    // shows that the index still fits after a change far from the place now written.
    EXPECT_TRUE(indexed.text == Write(first, "Time", "minute", "5"));
}

TEST(ProfileFile, HugeLinesAreNoTrouble) {
    // A single line of 16 MiB with no '=' and no line end. The write has to end that line first,
    // hence the CR LF before the new header.
    const std::string junk(16u << 20, 'x');
    EXPECT_EQ(Lookup(junk, "s", "k", "d"), "d");
    EXPECT_TRUE(Write(junk, "s", "k", "v") == junk + "\r\n[s]\r\nk=v\r\n");

    const std::string brackets(8u << 20, '[');  // one endless unclosed header
    EXPECT_EQ(Lookup(brackets, "s", "k", "d"), "d");
    // A header without its ']' still opens a section, named by all that follows the first '['.
    // With 8 Mi brackets in the line, the name is one bracket shorter.
    EXPECT_EQ(Lookup(brackets + "\r\nk=1\r\n", std::string((8u << 20) - 1, '['), "k", "d"), "1");

    const std::string equals(8u << 20, '=');  // one key with an empty name
    // The first '=' ends the empty key and the rest belong to the value, so one character fewer
    // comes back.
    EXPECT_EQ(Lookup("[s]\r\n" + equals, "s", "", "d"), equals.substr(1));

    const std::string longValue(8u << 20, 'v');
    const std::string text = "[s]\r\nk=" + longValue + "\r\nj=2\r\n";
    EXPECT_TRUE(Lookup(text, "s", "k", "") == longValue);
    EXPECT_EQ(Lookup(text, "s", "j", ""), "2");
    EXPECT_TRUE(Write(text, "s", "k", "short") == "[s]\r\nk=short\r\nj=2\r\n");
}

TEST(ProfileFile, BinaryBytesAroundTheSettingsStayAsTheyWere) {
    // Each round holds every byte value in rising order, line ends included. After the LF and
    // after the CR other bytes come before the '[', so no line of the junk starts with a bracket.
    std::string junk;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) junk += static_cast<char>(b);
    const std::string text = junk + "\r\n[s]\r\nk=v\r\n[other]\r\n" + junk;

    EXPECT_EQ(Lookup(text, "s", "k", ""), "v");
    EXPECT_EQ(Write(text, "s", "k", "w"), junk + "\r\n[s]\r\nk=w\r\n[other]\r\n" + junk);
    EXPECT_EQ(Write(text, "s", "n", "1"), junk + "\r\n[s]\r\nk=v\r\nn=1\r\n[other]\r\n" + junk);
    // The text ends in byte 0xFF and not in a line end, so a CR LF goes in before the new header.
    EXPECT_EQ(Write(text, "new", "n", "1"), text + "\r\n[new]\r\nn=1\r\n");

    // Zero bytes before the first section, as a file damaged by hand may have.
    const std::string zeros("Data \0 before \0 first \0 section\r\n[section1]\r\nkey1=string1\r\n", 59);
    EXPECT_EQ(Lookup(zeros, "section1", "key1", ""), "string1");
    // Writing the value already there rewrites the line to the same bytes.
    EXPECT_EQ(Write(zeros, "section1", "key1", "string1"), zeros);
    EXPECT_EQ(Write(zeros, "section1", "key2", "x"), zeros + "key2=x\r\n");
}

// A line starts there: at the text's start or end, or after a line end
// (not between the CR and LF of one).
bool StartsALine(const std::string& text, std::size_t at) {
    // The end counts as a line start even after an unfinished last line, because new lines are
    // appended there. Taking it here also keeps text[at] below within the text.
    if (at == 0 || at == text.size()) return true;
    if (at > text.size()) return false;
    char before = text[at - 1];
    // In "a\r\nb" offset 3 starts a line and offset 2, between CR and LF, does not. In "a\rb"
    // offset 2 does, as a CR alone ends a line.
    return before == '\n' || (before == '\r' && text[at] != '\n');
}

// Random texts biased towards the bytes that mean something; the six
// settings written into any of them must read back, and writing them again
// must change nothing.
TEST(ProfileFile, AnyTextTakesTheSixSettings) {
    // There is a zero byte in the middle, so the length must come from sizeof, less one for the
    // closing zero; strlen would stop halfway.
    const char alphabet[] = "[]=;\r\n \t\v\"'\0\x81\x5d\xe0TimeOptionhourminuteExitTimermode12tray";
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits, which is what keeps the sequence going. Both
        // constants are odd, so the lowest bit of seed merely alternates; the shift drops the
        // eight weakest bits before callers take remainders such as % 4.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char* const settings[][2] = {{"Time", "hour"},    {"Time", "minute"}, {"Time", "ExitTimer"},
                                       {"Option", "mode1"}, {"Option", "mode2"}, {"Option", "tray"}};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // From 0 to 119 bytes, so the empty text comes up too.
        const std::uint32_t length = next() % 120;
        for (std::uint32_t i = 0; i < length; ++i)
            text += next() % 4 == 0 ? static_cast<char>(next() & 0xFF) : alphabet[next() % (sizeof alphabet - 1)];
        // Prints the text with its unprintable bytes escaped, enough to rebuild a failing round by
        // hand.
        SCOPED_TRACE(::testing::PrintToString(text));
        std::string written = text;
        std::string values[6];
        for (int i = 0; i < 6; ++i) {
            // From -1000 to 999: a draw of 0 gives -1000, one of 1999 gives 999.
            values[i] = std::to_string(static_cast<int>(next() % 2000) - 1000);
            // Whole lines out, whole lines in, at a line's start or the end:
            // what lets a UTF-16 file keep the bytes of every other line.
            const profile::Change change = profile::WriteChange(written, settings[i][0], settings[i][1], values[i]);
            // Offsets refer to the text before the change: removed counts the bytes taken out from
            // at onwards. The asserts end the test at the first failure, as the next setting would
            // build on a broken text.
            ASSERT_TRUE(StartsALine(written, change.at)) << i;
            ASSERT_TRUE(StartsALine(written, change.at + change.removed)) << i;
            // Without a line end of its own the inserted line would run into the one after it. A
            // lone CR is allowed because a replaced line keeps the end it had.
            ASSERT_TRUE(!change.inserted.empty() && (change.inserted.back() == '\n' || change.inserted.back() == '\r'));
            ASSERT_EQ(profile::Apply(written, change), Write(written, settings[i][0], settings[i][1], values[i]));
            written = profile::Apply(written, change);
        }
        std::string again = written;
        for (int i = 0; i < 6; ++i) {
            // Read after all six writes and not after each, so that a later write spoiling an
            // earlier one is noticed.
            ASSERT_EQ(Lookup(written, settings[i][0], settings[i][1], "missing"), values[i]);
            again = Write(again, settings[i][0], settings[i][1], values[i]);
        }
        ASSERT_EQ(again, written);
        // Keys the writes did not name read as before.
        const char* const others[][2] = {{"Time", "second"}, {"Option", "mode3"}, {"x", "hour"}, {"", "tray"}};
        // Compared with the reading of the original text, not with a fixed value: a key that was
        // there keeps its value, and one that was missing must not appear.
        for (const auto& other : others)
            ASSERT_EQ(Lookup(written, other[0], other[1], "missing"), Lookup(text, other[0], other[1], "missing"));
    }
}

// The index against the one-pass functions over random texts and random
// steps, names and values among them that make lines of another kind (a
// line end, a bracket, an '=', a ';'): after every step the same text, and
// every name reads the same.
TEST(ProfileIndex, EveryStepAsTheOnePassFunctions) {
    const char alphabet[] = "[]=;\r\n \t\"\x81\x5dabAB";
    const char* const names[] = {"a", "A", " a ", "b", "", "ab", "\x81]", "a\nb", "[a", "a=b", ";a", "\tb"};
    const char* const values[] = {"1", "", " 2 ", "\"q\"", "x\r\n[b]", "y\rb=3", "=", "[a]"};
    std::uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto name = [&] { return std::string(names[next() % (sizeof names / sizeof names[0])]); };
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const std::uint32_t length = next() % 80;
        for (std::uint32_t i = 0; i < length; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
        SCOPED_TRACE(::testing::PrintToString(text));
        Indexed indexed{text};
        for (int step = 0; step < 8; ++step) {
            const std::string section = name(), key = name();
            // Two steps in three write. In the others the reads below run again on an index that
            // nothing has changed since.
            if (next() % 3 != 0) {
                // Three values in four are plain numbers below 100; the rest come from the list.
                // The 8 is the number of entries in values and must change along with it.
                const std::string value = next() % 4 ? std::to_string(next() % 100) : values[next() % 8];
                text = Write(text, section, key, value);
                indexed.Put(section, key, value);
                ASSERT_EQ(indexed.text, text) << step << ": [" << section << "] " << key << "=" << value;
            }
            // 12 section names by 4 keys, 48 reads after every step, many of names not written so
            // far: both ways must then agree on the default too.
            for (const char* s : names)
                for (const char* k : {"a", "b", "A", ""})
                    ASSERT_EQ(indexed.Get(s, k, "none"), Lookup(text, s, k, "none")) << step << ": [" << s << "] " << k;
        }
    }
}

// --- Long values and the copy into a buffer -----------------------------------

TEST(ProfileFile, LongValueIsCutToTheBuffer) {
    std::string value;
    // Neighbouring characters differ, so a copy that starts or ends one byte off is seen.
    for (int i = 0; i < 5000; ++i) value += static_cast<char>('a' + i % 26);
    const std::string text = "[s]\r\nk=" + value + "\r\n";
    ASSERT_EQ(Lookup(text, "s", "k", ""), value);

    // One byte longer than the size passed below. The '#' in it must survive, which shows that the
    // copy stops at the size it was given.
    char buffer[1025];
    std::memset(buffer, '#', sizeof buffer);
    // The count returned leaves out the closing zero: 1023 characters and the zero fill the 1024.
    EXPECT_EQ(CopyOut(value, buffer, 1024), 1023u);
    EXPECT_EQ(std::string(buffer, 1023), value.substr(0, 1023));
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#');
}

TEST(ProfileFile, CopyOutTakesSizeMinusOneAndAZero) {
    struct Row {
        const char* value;
        std::uint32_t size;
        std::uint32_t copied;
        const char* buffer;  // the bytes up to and including the zero
    };
    const Row rows[] = {
        {"val1", 5, 4, "val1"}, {"val1", 4, 3, "val"}, {"val1", 100, 4, "val1"},
        {"a", 1, 0, ""},        {"", 8, 0, ""},        {"", 1, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.value) + " into " + std::to_string(row.size));
        char buffer[128];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(CopyOut(row.value, buffer, row.size), row.copied);
        // Built with a length so that the zero is compared as well; a plain C string would stop
        // before it. Each row's text therefore needs exactly copied characters and its own zero.
        EXPECT_EQ(std::string(buffer, row.copied + 1), std::string(row.buffer, row.copied + 1));
        EXPECT_EQ(buffer[row.copied + 1], '#');  // nothing written past the zero
    }
    char untouched[4] = {'#', '#', '#', '#'};
    // With size 0 there is no room even for the zero, so the buffer stays as it was. The result is
    // 0 as for size 1, where the zero is written.
    EXPECT_EQ(CopyOut("value", untouched, 0), 0u);
    EXPECT_EQ(std::string(untouched, 4), "####");
}

// --- Line ends --------------------------------------------------------------

struct WriteRow {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* value;
    // The whole text after the write, so a change to any other line fails the row.
    std::string expected;
};

void CheckWrites(const std::vector<WriteRow>& rows) {
    for (const WriteRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Write(row.text, row.section, row.key, row.value), row.expected);
        // Reads from the expected text, which checks the row itself even where the write failed.
        // The value of a row must thus be one that reads back as it is, without outer blanks or a
        // pair of quotes.
        EXPECT_EQ(Lookup(row.expected, row.section, row.key, "missing"), row.value);
    }
}

TEST(ProfileFile, NewLinesFollowAFileKeptWithLfAlone) {
    // New lines get LF where the text has LF ends and no CR at all; one CR, alone or before an LF,
    // or no line end makes it CR LF. A replaced line keeps its own end, and one that had none gets
    // the end the text uses: "[a]\nx=1" with x set to 2 becomes "[a]\nx=2\n".
    CheckWrites({
        {"LF file, new key", "[a]\nx=1\n[b]\ny=2\n", "a", "z", "3", "[a]\nx=1\nz=3\n[b]\ny=2\n"},
        {"LF file, new section", "[a]\nx=1\n", "b", "y", "2", "[a]\nx=1\n[b]\ny=2\n"},
        {"LF file, replaced value", "[a]\nx=1\ny=2\n", "a", "x", "5", "[a]\nx=5\ny=2\n"},
        {"LF file, no final line end", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n[b]\ny=2\n"},
        {"LF file, replaced last line", "[a]\nx=1", "a", "x", "2", "[a]\nx=2\n"},
        {"one CR LF makes it CR LF", "[a]\r\nx=1\n", "a", "z", "3", "[a]\r\nx=1\nz=3\r\n"},
        {"CR alone is not LF alone", "[a]\rx=1\r", "a", "z", "3", "[a]\rx=1\rz=3\r\n"},
        {"no line end at all", "junk", "a", "x", "1", "junk\r\n[a]\r\nx=1\r\n"},
        {"header without line end", "[a]", "a", "x", "1", "[a]\r\nx=1\r\n"},
        {"CR LF file, no final line end", "[a]\r\nx=1", "b", "y", "2", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
        {"a replaced line keeps its own end", "[a]\r\nx=1\ny=2\r\n", "a", "x", "5", "[a]\r\nx=5\ny=2\r\n"},
        {"a replaced line before a lone CR", "[a]\rx=1\ry=2", "a", "x", "5", "[a]\rx=5\ry=2"},
    });
}

TEST(ProfileFile, LinesWithoutFinalLineEndRead) {
    // The end of the text ends a line as well, and blanks around the value are dropped there too.
    EXPECT_EQ(Lookup("[s]\nk=  v  ", "s", "k", ""), "v");
    // A CR alone parts the header from the key.
    EXPECT_EQ(Lookup("[s]\rk=\"q\"", "s", "k", ""), "q");
    EXPECT_EQ(Lookup("[s]", "s", "k", "d"), "d");
    EXPECT_EQ(Lookup("k=v", "", "k", "d"), "d");  // no section at all
    EXPECT_EQ(Lookup("", "s", "k", "d"), "d");
}

// --- Duplicates -------------------------------------------------------------

TEST(ProfileFile, OnlyTheFirstOfDuplicatesIsReadOrWritten) {
    CheckWrites({
        {"second key untouched", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "9", "[s]\r\nk=9\r\nK=2\r\n"},
        {"a key only in the second section goes into the first",
         "[s]\r\na=1\r\n[t]\r\n[S]\r\nb=2\r\n", "s", "b", "3", "[s]\r\na=1\r\nb=3\r\n[t]\r\n[S]\r\nb=2\r\n"},
    });
    // The first [s] is empty, yet it hides the second: the search does not go on to a later
    // section of the same name.
    EXPECT_EQ(Lookup("[s]\r\n[s]\r\nk=2\r\n", "s", "k", "d"), "d");
}

// --- Hand-edited files --------------------------------------------------------

const std::string kHandEdited =
    "; Velmora settings\r\n"
    "\r\n"
    "stray=outside\r\n"
    "[Time]  ; the clock\r\n"
    "  Hour = 21  \r\n"
    "\tminute=05\r\n"
    "\r\n"
    "; options below\r\n"
    "[Option]\r\n"
    "mode1 = '1'\r\n"
    "junk without equals\r\n"
    "\r\n";

TEST(ProfileFile, WritesLeaveEveryOtherLineAsItWas) {
    // A replaced line is built afresh as key, '=' and value, so "  Hour = 21  " loses its blanks
    // but keeps the spelling Hour although HOUR was asked for. A new key goes right after the last
    // key line of its section, or under the header if there is none.
    CheckWrites({
        {"replaced value: the line is rewritten, the key keeps its spelling", kHandEdited, "time", "HOUR", "7",
         "; Velmora settings\r\n\r\nstray=outside\r\n[Time]  ; the clock\r\n"
         "Hour=7\r\n"
         "\tminute=05\r\n\r\n; options below\r\n[Option]\r\nmode1 = '1'\r\njunk without equals\r\n\r\n"},
        {"new key after the last key, before blank and comment lines", kHandEdited, "Time", "ExitTimer", "30",
         "; Velmora settings\r\n\r\nstray=outside\r\n[Time]  ; the clock\r\n  Hour = 21  \r\n\tminute=05\r\n"
         "ExitTimer=30\r\n"
         "\r\n; options below\r\n[Option]\r\nmode1 = '1'\r\njunk without equals\r\n\r\n"},
        {"new key before a junk line", kHandEdited, "Option", "tray", "1",
         "; Velmora settings\r\n\r\nstray=outside\r\n[Time]  ; the clock\r\n  Hour = 21  \r\n\tminute=05\r\n"
         "\r\n; options below\r\n[Option]\r\nmode1 = '1'\r\n"
         "tray=1\r\n"
         "junk without equals\r\n\r\n"},
        {"new section at the very end", kHandEdited, "Extra", "k", "v", kHandEdited + "[Extra]\r\nk=v\r\n"},
        {"a commented-out key is not the key: the new one goes under the header", "[s]\r\n;k=old\r\n", "s", "k",
         "new", "[s]\r\nk=new\r\n;k=old\r\n"},
    });
    // The remark after "[Time]" is not part of the section name, and blanks around key and value
    // do not count.
    EXPECT_EQ(Lookup(kHandEdited, "Time", "hour", ""), "21");
    EXPECT_EQ(Lookup(kHandEdited, "Time", "minute", ""), "05");
    EXPECT_EQ(Lookup(kHandEdited, "Option", "mode1", ""), "1");
    // A line without '=' is no key, not even under its full text.
    EXPECT_EQ(Lookup(kHandEdited, "Option", "junk without equals", "d"), "d");
}

TEST(ProfileFile, SixSettingsWrittenReadBack) {
    const char* const settings[][2] = {{"Time", "hour"},    {"Time", "minute"}, {"Time", "ExitTimer"},
                                       {"Option", "mode1"}, {"Option", "mode2"}, {"Option", "tray"}};
    const std::string starts[] = {
        "",
        kHandEdited,
        "[Option]\nmode2=0\n[Time]\nminute=1\n",
        "[time]\r\nHOUR=\"3\"\r\n  exittimer = 4 \r\n[option]\r\nTray='1'",
        std::string("\0\xff[\r\n]=\r\n;[Time]\r\n", 18),
    };
    for (const std::string& start : starts) {
        SCOPED_TRACE(::testing::PrintToString(start));
        std::string text = start;
        // The values are 10 to 15, a different one for each setting, so a value written to the
        // wrong key is found.
        for (int i = 0; i < 6; ++i) text = Write(text, settings[i][0], settings[i][1], std::to_string(10 + i));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Lookup(text, settings[i][0], settings[i][1], "missing"), std::to_string(10 + i));

        std::string second = text;
        for (int i = 0; i < 6; ++i) second = Write(second, settings[i][0], settings[i][1], std::to_string(-i));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Lookup(second, settings[i][0], settings[i][1], "missing"), std::to_string(-i));

        // Writing what is there changes nothing: values are replaced, never appended again.
        std::string third = text;
        for (int i = 0; i < 6; ++i) third = Write(third, settings[i][0], settings[i][1], std::to_string(10 + i));
        // Byte for byte equality can be asked here because text has already been through Write: a
        // line such as "  exittimer = 4 " was brought into its plain form by the first pass.
        EXPECT_EQ(third, text);
    }
}

// --- Code page 932 names ------------------------------------------------------

TEST(ProfileFile, DoubleByteNamesAreComparedByCharacter) {
    // 0x83 0x5D is one character whose second byte is ']'.
    const std::string text = "[\x83\x5D" "Abc]\r\nk=1\r\n[\x83\x61]\r\nk=2\r\n";
    // A scan by bytes would end the header at 0x5D and miss the section. The literal is split
    // after \x5D because a hex escape takes in all hex digits that follow, and a, b and c are such
    // digits.
    EXPECT_EQ(Lookup(text, "\x83\x5D" "abc", "k", "d"), "1");
    // 0x61 and 0x41 are 'a' and 'A' as single bytes. As second bytes they must not be folded, or
    // this name and the one below would be the same.
    EXPECT_EQ(Lookup(text, "\x83\x61", "k", "d"), "2");
    // 0x83 0x41 is another character: its second byte is not a letter to fold.
    EXPECT_EQ(Lookup(text, "\x83\x41", "k", "d"), "d");
    EXPECT_EQ(Lookup("[s]\r\n\x83\x61=3\r\n", "s", "\x83\x41", "d"), "d");
    EXPECT_EQ(Lookup("[s]\r\n\x83\x61=3\r\n", "s", "\x83\x61", "d"), "3");
}

TEST(ProfileFile, QuotesGoOnlyInMatchingPairs) {
    const struct {
        const char* line;
        const char* value;
    } rows[] = {
        {"k=\"open", "\"open"}, {"k=\"", "\""},        {"k=''", ""},        {"k=\"\"", ""},
        {"k='x\"", "'x\""},     {"k= ' a ' ", " a "}, {"k=\"a\"b\"", "a\"b"},
    };
    // Outer blanks go first, then at most one pair of equal quotes at both ends. Blanks inside the
    // quotes stay, a single quote mark is no pair, and in "a"b" the inner mark is part of the
    // value.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Lookup(std::string("[s]\r\n") + row.line + "\r\n", "s", "k", "d"), row.value);
    }
}

}  // namespace
