// Run-time routines: conversions, the double-byte-aware searches, the
// command-line split, and the bytes the compiler gives our texts.
#include <gtest/gtest.h>
#include "CommandLine.h"
#include "Exceptions.h"
#include "SysUtils.h"

namespace {

// The loop variable is unsigned because a byte such as 83 would be negative as a signed char, and
// c >> 4 would then index before the table. As it stands, 83 gives digits[8] and digits[3].
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Texts, CompiledAsCodePage932) {
    // Two bytes make the first character here. Had the text been compiled as UTF-8, they would
    // read E3 82.
    EXPECT_EQ(Hex(std::string("ソフトの終了").substr(0, 2)), "83 5C");
    // The Roman numeral is one of code page 932's additions to plain Shift_JIS, so it tells those
    // two apart as well.
    std::string tab = "動作設定Ⅰ";
    EXPECT_EQ(Hex(tab.substr(tab.size() - 2)), "87 54");
    EXPECT_EQ(Hex("ｽﾀｰﾄｱｯﾌﾟ"), "BD C0 B0 C4 B1 AF CC DF");  // one byte each: half-width
}

TEST(IntToStr, PlainDecimal) {
    // The lowest value is written as a subtraction because 2147483648 does not fit an int, so the
    // minus sign would apply to a wider type.
    struct Case { std::int32_t v; const char* text; } cases[] = {
        {0, "0"}, {23, "23"}, {-5, "-5"}, {1000, "1000"}, {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"}};
    for (auto& c : cases) EXPECT_EQ(IntToStr(c.v), c.text);
}

TEST(IntToHex, PaddedUpperCase) {
    EXPECT_EQ(IntToHex(0x80004005u, 8), "80004005");
    EXPECT_EQ(IntToHex(0xAu, 2), "0A");
    // The second argument is a minimum width: zero still yields one digit, and in the next line
    // six digits are not cut to two.
    EXPECT_EQ(IntToHex(0u, 0), "0");
    EXPECT_EQ(IntToHex(0x123456u, 2), "123456");
}

TEST(StrToInt, AcceptedSyntax) {
    // Leading spaces pass, trailing ones do not. Hexadecimal covers all 32 bits, so $FFFFFFFF is
    // -1, while decimal stops at 2147483647 either side of zero, which excludes -2147483648.
    // Overflow must be caught as digits are added: 14748366480 is 1863464592 modulo 2^32, a
    // plausible positive number that a look at the final sign would accept.
    struct Case { const char* text; bool ok; std::int32_t value; } cases[] = {
        {"10", true, 10}, {"  10", true, 10}, {"+10", true, 10}, {"-10", true, -10}, {"010", true, 10},
        {"$0A", true, 10}, {"x0a", true, 10}, {"X0A", true, 10}, {"0x0A", true, 10}, {"0X0a", true, 10},
        {"$FFFFFFFF", true, -1}, {"$80000000", true, -2147483647 - 1}, {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647}, {"$000000000A", true, 10},
        {"", false, 0}, {" ", false, 0}, {"-", false, 0}, {"+", false, 0}, {"$", false, 0}, {"0x", false, 0},
        {"10 ", false, 0}, {"1E", false, 0}, {"10h", false, 0}, {"1,000", false, 0}, {"2147483648", false, 0},
        {"-2147483648", false, 0}, {"$100000000", false, 0}, {"14748366480", false, 0}, {"0014748366480", false, 0},
        {"4294967296", false, 0}, {"00000000002147483647", true, 2147483647}, {"abc", false, 0}, {"\t10", false, 0},
        {"- 1", false, 0}, {"$-1", false, 0}, {"１０", false, 0}};
    for (auto& c : cases) {
        // A start value that no row expects, so a success that stores nothing is noticed. After a
        // failure the value is left unchecked.
        std::int32_t v = 12345;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(StrToInt, RaisesConvertErrorNamingTheText) {
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' は整数ではありません");
    }
    try {
        StrToInt("");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'' は整数ではありません");
    }
}

// A message quotes a long text cut short, never through a double-byte
// character, so its box stays within the screen.
TEST(QuotedInMessage, LongTextsAreCutOnACharacterBoundary) {
    // The limit counts bytes of the original text, and the ellipsis comes on top. A text of
    // exactly the limit is unmarked. With limit - 1 letters before it, the kana would straddle the
    // limit and is dropped; with limit - 2 it ends right on it and stays.
    const std::string limit(kQuotedTextBytes, '9');
    const std::string kana = "ソ";  // two bytes
    struct Case { std::string text, quoted; } cases[] = {
        {"", ""},
        {limit, limit},
        {limit + "9", limit + "…"},
        {std::string(100000, '1'), std::string(kQuotedTextBytes, '1') + "…"},
        // A double-byte character across the limit goes whole.
        {std::string(kQuotedTextBytes - 1, 'a') + kana + "b", std::string(kQuotedTextBytes - 1, 'a') + "…"},
        {std::string(kQuotedTextBytes - 2, 'a') + kana + "b", std::string(kQuotedTextBytes - 2, 'a') + kana + "…"},
    };
    // Prints the size on failure, as the text itself can be 100000 bytes long.
    for (auto& c : cases) EXPECT_EQ(QuotedInMessage(c.text), c.quoted) << c.text.size();
    try {
        // The same cut reaches the exception's message, with the ellipsis inside the quotes.
        StrToInt(std::string(100000, 'x'));
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + std::string(kQuotedTextBytes, 'x') + "…' は整数ではありません");
    }
}

TEST(LowerCase, OnlyAsciiLetters) {
    EXPECT_EQ(LowerCase("AbZ-S"), "abz-s");
    // Double-byte characters keep their bytes, even a trail byte in A..Z.
    std::string kana = "ソ";  // 83 5C
    EXPECT_EQ(LowerCase(kana), kana);
    // Lowering byte by byte would turn 53 into 73, and 83 73 is another character, ピ.
    std::string withUpperTrail = "\x83\x53";  // a character whose trail byte is 'S'
    EXPECT_EQ(LowerCase(withUpperTrail), withUpperTrail);
}

TEST(AnsiPos, FindsOnlyWholeCharacters) {
    // Positions start at 1 and 0 means not found. They count bytes: in ピs the match is at 3, after
    // a two-byte character.
    EXPECT_EQ(AnsiPos("s", "test"), 3);
    EXPECT_EQ(AnsiPos("s", "abc"), 0);
    EXPECT_EQ(AnsiPos("s", "ピ"), 0);      // ピ is 83 73: its trail byte is "s"
    EXPECT_EQ(AnsiPos("s", "ピs"), 3);
    EXPECT_EQ(AnsiPos("s", "\x83"), 0);    // a lone lead byte at the end
    EXPECT_EQ(AnsiPos("s", ""), 0);
}

TEST(ExtractFilePath, StopsAtRealSeparatorsOnly) {
    // The separator, a backslash or a drive's colon, stays in the result. A plain search for the
    // last 5C would stop inside ソ in the final row and return the whole path.
    struct Case { const char* path; const char* dir; } cases[] = {
        {"C:\\Program Files\\Velmora\\Velmora.exe", "C:\\Program Files\\Velmora\\"},
        {"C:Velmora.exe", "C:"},
        {"Velmora.exe", ""},
        {"C:\\ソフト\\Velmora.exe", "C:\\ソフト\\"},
        {"C:\\ソ", "C:\\"},  // ソ ends in 5C, which is no separator
    };
    for (auto& c : cases) EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
}

TEST(TruncateOnCharBoundary, NeverSplitsADoubleByteCharacter) {
    EXPECT_EQ(TruncateOnCharBoundary("Velmora", 63), "Velmora");
    // The text is four bytes long; cutting at three would leave a lone lead byte, so the result is
    // one byte shorter than the limit.
    EXPECT_EQ(TruncateOnCharBoundary("abソ", 3), "ab");
    EXPECT_EQ(TruncateOnCharBoundary("abソ", 4), "abソ");
}

TEST(SplitCommandLine, BlanksControlsAndQuotes) {
    using V = std::vector<std::string>;
    // Blanks and control characters separate arguments outside quotes. Quotes are dropped and do
    // not end an argument, so "x y"z is one; an empty pair still yields an argument, and a missing
    // closing quote runs to the end of the line. The literal after \x01 is split because the
    // escape would otherwise take in the c as a hex digit.
    struct Case { const char* line; V args; } cases[] = {
        {"prog", {"prog"}},
        {"prog s", {"prog", "s"}},
        {"\"C:\\Program Files\\v.exe\" /s", {"C:\\Program Files\\v.exe", "/s"}},
        {"prog  a\tb\x01" "c", {"prog", "a", "b", "c"}},
        {"prog \"x y\"z", {"prog", "x yz"}},
        {"prog \"unterminated s", {"prog", "unterminated s"}},
        {"prog \"\"", {"prog", ""}},
        {"   ", {}},
    };
    for (auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
