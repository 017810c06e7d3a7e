// The settings-file class on real files under the system: a file it may not
// read, one too large to read, a read-only file, attributes, a reader that
// holds the file, a leftover of an earlier write, a file kept in UTF-16, and
// a replacement that a reader polling the file never sees half done.
#include "Errors_win.h"
#include "RealFiles.h"

#include "Exceptions.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class IniFile : public RealFiles {
protected:
    // What the system's own function reads.
    static std::string SystemGet(const AnsiString& path, const char* section, const char* key) {
        wchar_t buffer[256];
        DWORD n = ::GetPrivateProfileStringW(win32::Widen(section).c_str(), win32::Widen(key).c_str(), L"<none>",
                                             buffer, 256, win32::Widen(path).c_str());
        return win32::Narrow(buffer, static_cast<int>(n));
    }

    // What UpdateFile raised, "<none>" when it did not.
    static AnsiString UpdateFailure(TIniFile& ini, std::uint32_t patienceMs = 2000) {
        try {
            ini.UpdateFile(patienceMs);
        } catch (const Exception& e) {
            return e.Message();
        }
        return "<none>";
    }

    static DWORD Attributes(const AnsiString& path) { return ::GetFileAttributesW(win32::Widen(path).c_str()); }

    static void WriteSix(TIniFile& ini, int base) {
        ini.WriteInteger("Time", "hour", base);
        ini.WriteInteger("Time", "minute", base + 1);
        ini.WriteInteger("Time", "ExitTimer", base + 2);
        ini.WriteBool("Option", "mode1", false);
        ini.WriteBool("Option", "mode2", true);
        ini.WriteBool("Option", "tray", true);
    }
};

std::string Utf16(const std::u16string& units, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : units) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += littleEndian ? lo : hi;
        bytes += littleEndian ? hi : lo;
    }
    return bytes;
}

// Held open by a program that shares it with no one: the class says so with
// the system's words, reads give their defaults, and it will not replace
// what it could not read. No file, or a folder in its place, is no failure.
TEST_F(IniFile, FileThatCannotBeReadIsToldAndKept) {
    const std::string text = "[Time]\r\nhour=7\r\n";
    const AnsiString path = NewFile(text, "使用中.ini");
    HANDLE holder = ::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    {
        TIniFile ini(path);
        EXPECT_TRUE(ini.Unreadable());
        EXPECT_EQ(ini.ReadFailure(), win32::SystemErrorText(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(ini.ReadFailure().empty());
        EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 23);
        ini.WriteInteger("Time", "hour", 5);
        EXPECT_EQ(UpdateFailure(ini), path + " に書き込めません。\n" + win32::SystemErrorText(ERROR_SHARING_VIOLATION));
    }
    ::CloseHandle(holder);
    EXPECT_EQ(ReadBytes(path), text);
    EXPECT_EQ(TIniFile(path).ReadInteger("Time", "hour", 23), 7);

    const AnsiString folder = dir_ + "フォルダ.ini";
    ASSERT_TRUE(::CreateDirectoryW(win32::Widen(folder).c_str(), nullptr));
    for (const AnsiString& p : {dir_ + "無い.ini", folder, dir_ + "無いフォルダ\\Velmora.ini"}) {
        SCOPED_TRACE(p);
        TIniFile ini(p);
        EXPECT_FALSE(ini.Unreadable());
        EXPECT_TRUE(ini.ReadFailure().empty());
        EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 23);
    }
    ::RemoveDirectoryW(win32::Widen(folder).c_str());
}

// A file over 16 MiB is not read (not held in memory either): it is
// unreadable with our own reason, and stays as it was.
TEST_F(IniFile, FileTooLargeToReadIsKept) {
    const AnsiString path = NewFile("[Time]\r\nhour=7\r\n", "大きい.ini");
    HANDLE file = ::CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 300ll << 20;  // beyond what a 32-bit process can hold at once
    ASSERT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file));
    ::CloseHandle(file);
    TIniFile ini(path);
    EXPECT_TRUE(ini.Unreadable());
    EXPECT_EQ(ini.ReadFailure(), "ファイルが 16 MB を超えています。");
    EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 23);
    ini.WriteInteger("Time", "hour", 5);
    EXPECT_EQ(UpdateFailure(ini), path + " に書き込めません。\nファイルが 16 MB を超えています。");
    WIN32_FILE_ATTRIBUTE_DATA info;
    ASSERT_TRUE(::GetFileAttributesExW(win32::Widen(path).c_str(), GetFileExInfoStandard, &info));
    EXPECT_EQ((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, 300ull << 20);
    EXPECT_EQ(FolderEntries().size(), 1u);
}

// A read-only file is not replaced, whoever runs the program (Wine run as
// root would let the write through): the failure names the file with the
// system's reason, and the file keeps its bytes and its attributes. A file
// that is replaced keeps its hidden and system attributes.
TEST_F(IniFile, AttributesAreRespectedAndKept) {
    const std::string text = "[Time]\r\nhour=7\r\n";
    const struct {
        const char* what;
        DWORD attributes;
        bool replaced;
    } rows[] = {
        {"read-only", FILE_ATTRIBUTE_READONLY, false},
        {"read-only, hidden and system", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
        {"archive", FILE_ATTRIBUTE_ARCHIVE, true},
    };
    const DWORD shown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const AnsiString path = NewFile(text);
        ASSERT_TRUE(::SetFileAttributesW(win32::Widen(path).c_str(), row.attributes));
        const DWORD before = Attributes(path) & shown;
        if ((before & row.attributes) != row.attributes) {
            // Where the folder's file system cannot keep the attribute, no test of keeping it.
            ADD_FAILURE() << "the system did not take the attributes: " << before;
            continue;
        }
        TIniFile ini(path);
        ini.WriteInteger("Time", "hour", 5);
        const AnsiString failure = UpdateFailure(ini);
        if (row.replaced) {
            EXPECT_EQ(failure, "<none>");
            EXPECT_EQ(ReadBytes(path), "[Time]\r\nhour=5\r\n");
        } else {
            EXPECT_EQ(failure, path + " に書き込めません。\n" + win32::SystemErrorText(ERROR_ACCESS_DENIED));
            EXPECT_EQ(ReadBytes(path), text);
        }
        EXPECT_EQ(Attributes(path) & shown, before);
        ::SetFileAttributesW(win32::Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_EQ(FolderEntries().size(), 4u) << "nothing left beside the files";
}

struct Holder {
    HANDLE file;
    DWORD releaseAfterMs;
};

DWORD WINAPI ReleaseLater(void* data) {
    auto* holder = static_cast<Holder*>(data);
    ::Sleep(holder->releaseAfterMs);
    ::CloseHandle(holder->file);
    return 0;
}

// A reader (an indexer, a virus scanner) that has the file open sharing it
// every way keeps it from being replaced: the write waits for it, about two
// seconds at most, then fails with the system's reason and leaves the file
// and nothing else.
TEST_F(IniFile, AReaderHoldingTheFileIsWaitedFor) {
    const std::string text = "[Time]\r\nhour=7\r\n";
    for (bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "let go after a second" : "held for good");
        const AnsiString path = NewFile(text);
        Holder holder{::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                    nullptr),
                      1000};
        ASSERT_NE(holder.file, INVALID_HANDLE_VALUE);
        HANDLE releaser = letsGo ? ::CreateThread(nullptr, 0, ReleaseLater, &holder, 0, nullptr) : nullptr;
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 7);
        ini.WriteInteger("Time", "hour", 5);
        const DWORD start = ::GetTickCount();
        const AnsiString failure = UpdateFailure(ini);
        const DWORD took = ::GetTickCount() - start;
        if (letsGo) {
            EXPECT_EQ(failure, "<none>");
            EXPECT_EQ(ReadBytes(path), "[Time]\r\nhour=5\r\n");
            ::WaitForSingleObject(releaser, INFINITE);
            ::CloseHandle(releaser);
        } else {
            const AnsiString told = path + " に書き込めません。\n";
            EXPECT_EQ(failure.substr(0, told.size()), told);
            const AnsiString reason = failure.substr(std::min(failure.size(), told.size()));
            EXPECT_TRUE(reason == win32::SystemErrorText(ERROR_SHARING_VIOLATION) ||
                        reason == win32::SystemErrorText(ERROR_ACCESS_DENIED))
                << reason;
            EXPECT_GE(took, 1900u);
            EXPECT_LT(took, 10000u);
            ::CloseHandle(holder.file);
            EXPECT_EQ(ReadBytes(path), text);
        }
    }
    EXPECT_EQ(FolderEntries().size(), 2u) << "nothing left beside the files";
}

// A write cut short (the process killed) leaves one file under the name kept
// for it beside the settings file; the next write takes it over, whatever
// its attributes, and removes those an earlier version named after its
// process. Other files stay.
TEST_F(IniFile, ALeftoverOfAnEarlierWriteIsTakenOver) {
    const AnsiString path = NewFile("[Time]\r\nhour=7\r\n", "Velmora.ini");
    const AnsiString leftover = NewFile(std::string(1 << 20, 'x'), "Velmora.ini.tmp");
    ASSERT_TRUE(::SetFileAttributesW(win32::Widen(leftover).c_str(),
                                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    for (const char* earlier : {"Velmora.ini.1a2b-0.tmp", "Velmora.ini.ff-15.tmp"}) NewFile("partial", earlier);
    for (const char* other : {"Velmora.ini.mine.tmp", "Velmora.ini.1a2b-.tmp", "Other.ini.1a2b-0.tmp"})
        NewFile("not ours", other);
    TIniFile ini(path);
    ini.WriteInteger("Time", "hour", 5);
    EXPECT_EQ(UpdateFailure(ini), "<none>");
    EXPECT_EQ(ReadBytes(path), "[Time]\r\nhour=5\r\n");
    EXPECT_EQ(Attributes(path) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    std::vector<AnsiString> left = FolderEntries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<AnsiString>{"Other.ini.1a2b-0.tmp", "Velmora.ini", "Velmora.ini.1a2b-.tmp",
                                             "Velmora.ini.mine.tmp"}));
}

// Velmora.ini a symbolic link to a file in another folder (made on the host
// by the script that runs this case, which then checks that the link
// stays): the write goes to the file it names.
TEST_F(IniFile, ThroughALinkTheFileItNamesIsWritten) {
    const char* linked = std::getenv("VELMORA_LINKED_SETTINGS");
    if (!linked) GTEST_SKIP() << "run by the test ini_file.link, which makes the link on the host";
    TIniFile ini(linked);
    EXPECT_FALSE(ini.Unreadable());
    EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 5);
    ini.WriteInteger("Time", "hour", 7);
    EXPECT_EQ(UpdateFailure(ini), "<none>");
    EXPECT_EQ(TIniFile(linked).ReadInteger("Time", "hour", 23), 7);
}

// A UTF-16 file takes the six values in UTF-16; every other line keeps its
// bytes, those without a code page 932 form too, and the system reads the
// values we wrote.
TEST_F(IniFile, Utf16FileStaysUtf16) {
    const std::u16string foreign[] = {
        u"; 設定ファイル \u00A9 \U0001F600\r\n",  // a comment with characters code page 932 lacks
        u"[\u2603 snow]\r\nhour=1\r\n",           // a section we cannot name, with our key in it
        u"[Time]\r\nhour=3\r\n",
        u"note=\xD800 alone\r\n",                 // half a surrogate pair, the section's last key
        u"\r\n[Other]\r\nk=\u65E5\u672C\r\n",
    };
    std::u16string before;
    for (const auto& part : foreign) before += part;
    const std::u16string after = std::u16string(u"; 設定ファイル \u00A9 \U0001F600\r\n") +
                                 u"[\u2603 snow]\r\nhour=1\r\n" +
                                 u"[Time]\r\nhour=40\r\nnote=\xD800 alone\r\nminute=41\r\nExitTimer=42\r\n" +
                                 u"\r\n[Other]\r\nk=\u65E5\u672C\r\n" +
                                 u"[Option]\r\nmode1=0\r\nmode2=1\r\ntray=1\r\n";
    for (bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "little endian" : "big endian");
        const AnsiString path = NewFile(Utf16(before, littleEndian));
        {
            TIniFile ini(path);
            EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 3);
            WriteSix(ini, 40);
            ini.UpdateFile();
        }
        EXPECT_EQ(ReadBytes(path), Utf16(after, littleEndian));
        if (littleEndian) {
            // The system reads UTF-16 files that start with this mark.
            EXPECT_EQ(SystemGet(path, "Time", "minute"), "41");
            EXPECT_EQ(SystemGet(path, "Option", "tray"), "1");
        }
        // Values that already hold leave the file as it is, to the byte.
        const std::string written = ReadBytes(path);
        TIniFile same(path);
        WriteSix(same, 40);
        EXPECT_FALSE(same.Modified());
        same.UpdateFile();
        EXPECT_EQ(ReadBytes(path), written);
    }
}

struct Poll {
    win32::WideString path;
    std::uint64_t smallest = ~0ull;
    unsigned looks = 0, missing = 0;
    volatile LONG stop = 0;
};

// Looks by name only: a handle held open would itself keep the file from
// being replaced (as on Windows, Wine refuses to move a file over one that
// is open, whatever it shares).
DWORD WINAPI PollSize(void* data) {
    auto* poll = static_cast<Poll*>(data);
    while (!poll->stop) {
        WIN32_FILE_ATTRIBUTE_DATA info;
        if (!::GetFileAttributesExW(poll->path.c_str(), GetFileExInfoStandard, &info)) {
            ++poll->missing;
            continue;
        }
        const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        if (size < poll->smallest) poll->smallest = size;
        ++poll->looks;
    }
    return 0;
}

// A reader looking at the file all the while sees it whole every time: never
// missing, never shorter than it was.
TEST_F(IniFile, ReplacementIsNeverSeenHalfDone) {
    std::string text;
    while (text.size() < (4u << 20)) text += "; a line the program does not own, kept as it is\r\n";
    text += "[Time]\r\nhour=1\r\n";
    const AnsiString path = NewFile(text);
    Poll poll;
    poll.path = win32::Widen(path);
    HANDLE poller = ::CreateThread(nullptr, 0, PollSize, &poll, 0, nullptr);
    ASSERT_NE(poller, nullptr);
    for (int round = 0; round < 12; ++round) {
        TIniFile ini(path);
        ASSERT_EQ(ini.ReadInteger("Time", "hour", -1), round == 0 ? 1 : 10 + (round - 1) % 2);
        WriteSix(ini, 10 + round % 2);
        ini.UpdateFile();
    }
    ::InterlockedExchange(&poll.stop, 1);
    ::WaitForSingleObject(poller, INFINITE);
    ::CloseHandle(poller);
    EXPECT_GT(poll.looks, 12u);
    EXPECT_EQ(poll.missing, 0u);
    EXPECT_GE(poll.smallest, text.size());
    // Only the file itself is left in the folder.
    std::vector<AnsiString> entries = FolderEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(dir_ + entries[0], path);
}

}  // namespace
