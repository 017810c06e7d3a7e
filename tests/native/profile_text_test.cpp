// The settings file's bytes as the profile functions see them, and back: a
// file in UTF-16 keeps its encoding and, line by line, its bytes.
#include "ProfileText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using profile::FileText;

// Byte order and mark are chosen separately: with mark false the bytes still follow littleEndian,
// only without the two leading bytes. Units are written as given, with no check of surrogate
// pairs, so a lone \xD800 can be put into a row.
std::string Utf16(const std::u16string& units, bool littleEndian = true, bool mark = true) {
    std::string bytes = !mark ? "" : littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : units) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += littleEndian ? lo : hi;
        bytes += littleEndian ? hi : lo;
    }
    return bytes;
}

std::string BytesOf(const FileText& file) {
    std::string bytes;
    // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void. A
    // failure is recorded and the caller still goes on to compare whatever the string holds.
    EXPECT_TRUE(file.Bytes(bytes));
    return bytes;
}

TEST(FileText, WhatIsSeenAndWhatComesBackUntouched) {
    const struct {
        const char* what;
        // A std::string, not a pointer, since rows hold zero bytes. Those written as plain
        // literals pass their length, 8, or they would end at the first zero.
        std::string bytes;
        std::string seen;
    } rows[] = {
        {"bytes are bytes", std::string("[s]\r\n\0\xFF\x81", 8), std::string("[s]\r\n\0\xFF\x81", 8)},
        {"UTF-16 in code page 932", Utf16(u"[時刻]\r\nhour=5\r\n"), "[時刻]\r\nhour=5\r\n"},
        {"big endian the same", Utf16(u"[時刻]\nk=値\n", false), "[時刻]\nk=値\n"},
        {"a line code page 932 lacks: its ASCII, and a stand-in for each other unit",
         Utf16(u"a\r\n[\u2603]=\U0001F600\r\nb"), "a\r\n[\xFF]=\xFF\xFF\r\nb"},
        {"half a surrogate pair", Utf16(u"k=\xD800\n"), "k=\xFF\n"},
        {"an odd last byte is not seen", Utf16(u"k=1\r\n") + "\x7F", "k=1\r\n"},
        {"only the mark", "\xFF\xFE", ""},
        {"a lone CR ends a line in UTF-16 too", Utf16(u"\u00A9\rk=1"), "\xFF\rk=1"},
        {"the UTF-8 mark is not seen", "\xEF\xBB\xBF[Time]\r\nhour=5\r\n", "[Time]\r\nhour=5\r\n"},
        {"UTF-16 without the mark, shown by its first line", Utf16(u"[Time]\r\n時=5\r\n", true, false),
         "[Time]\r\n時=5\r\n"},
        {"the first line alone, without its line end", Utf16(u"k=1", true, false), "k=1"},
        {"zero bytes after the first line are bytes", std::string("a=1\r\n\0b\0", 8), std::string("a=1\r\n\0b\0", 8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FileText file(row.bytes);
        EXPECT_FALSE(file.Foreign());
        EXPECT_EQ(file.Text(), row.seen);
        // No change is applied between reading and this check, so even units shown only as \xFF,
        // and the odd last byte, have to come back exactly.
        EXPECT_EQ(BytesOf(file), row.bytes);
    }
}

// UTF-16 that its first line does not show: nothing is seen in it, nothing
// is written into it, and untouched it comes back as it was.
TEST(FileText, UnshownUtf16IsLeftAlone) {
    // Without a mark, little endian is recognised only by its first line. Here that line holds
    // Japanese text, is big endian, or starts with a zero unit. The last row passes a count
    // because a bare pointer would stop at that zero and give an empty string.
    const std::string rows[] = {
        Utf16(u"; 設定\r\n[Time]\r\nhour=5\r\n", true, false),
        Utf16(u"[Time]\r\nhour=5\r\n", false, false),
        Utf16(std::u16string(u"\0[Time]\r\nhour=5\r\n", 16), true, false),  // a zero first
    };
    for (const std::string& bytes : rows) {
        SCOPED_TRACE(bytes);
        FileText file(bytes);
        EXPECT_TRUE(file.Foreign());
        EXPECT_EQ(file.Text(), "");
        EXPECT_EQ(BytesOf(file), bytes);
        file.Apply(profile::WriteChange(file.Text(), "Time", "hour", "7"));
        std::string out = "unchanged";
        // Bytes() succeeded before the change and must report failure after it, so a caller can
        // tell that the change was not taken up.
        EXPECT_FALSE(file.Bytes(out));
    }
}

TEST(FileText, ChangesKeepTheLinesTheyDoNotTouch) {
    const struct {
        const char* what;
        std::string bytes;
        // Section, key and value are narrow strings even for UTF-16 files: "値" goes in as narrow
        // bytes and has to come out as UTF-16 units in the file's own byte order.
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } rows[] = {
        {"a value replaced between lines code page 932 lacks",
         Utf16(u"\u00A9\r\n[s]\r\nk=1\r\n\U0001F600\r\n"), "s", "k", "22", Utf16(u"\u00A9\r\n[s]\r\nk=22\r\n\U0001F600\r\n")},
        {"our own key in such a line is ours to replace", Utf16(u"[s]\r\nk=\u2603\r\nz=\u2603\r\n"), "s", "k", "1",
         Utf16(u"[s]\r\nk=1\r\nz=\u2603\r\n")},
        {"a key after such a last line without its line end", Utf16(u"[s]\r\nx=\U0001F600"), "s", "k", "1",
         Utf16(u"[s]\r\nx=\U0001F600\r\nk=1\r\n")},
        {"a section after an odd last byte goes before it", Utf16(u"[a]\nx=\u00A9\n", false) + "Z", "b", "k", "1",
         Utf16(u"[a]\nx=\u00A9\n[b]\nk=1\n", false) + "Z"},
        {"into a section code page 932 can name", Utf16(u"[時刻]\r\n\u00A9\r\n"), "時刻", "k", "値",
         Utf16(u"[時刻]\r\nk=値\r\n\u00A9\r\n")},
        {"a section code page 932 lacks is none of ours", Utf16(u"[Time\u2603]\r\nhour=1\r\n"), "Time", "hour", "2",
         Utf16(u"[Time\u2603]\r\nhour=1\r\n[Time]\r\nhour=2\r\n")},
        {"UTF-16 without the mark stays so", Utf16(u"[Time]\r\nhour=1\r\n\u2603\r\n", true, false), "Option", "tray",
         "1", Utf16(u"[Time]\r\nhour=1\r\n\u2603\r\n[Option]\r\ntray=1\r\n", true, false)},
        {"after the UTF-8 mark the first line is a section, and the mark stays",
         "\xEF\xBB\xBF[Time]\r\nhour=1\r\n", "Time", "minute", "2", "\xEF\xBB\xBF[Time]\r\nhour=1\r\nminute=2\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FileText file(row.bytes);
        file.Apply(profile::WriteChange(file.Text(), row.section, row.key, row.value));
        EXPECT_EQ(BytesOf(file), row.after);
        EXPECT_EQ(profile::Lookup(FileText(row.after).Text(), row.section, row.key, "none"), row.value);
    }
}

}  // namespace
