// The table of profile-file cases (tests/data/profile_cases.txt), run against
// the system's own profile functions through the win32 backend, so that our
// portable implementation and the system are held to the same answers.
// Also the settings-file class on real files: the integer read rule and a
// write the system refuses.
#include "../native/ProfileCases.h"

#include "Exceptions.h"
#include "IniFiles.h"
#include "Services.h"
#include "Text_win.h"
#include "Windows_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef VELMORA_PROFILE_CASES
#error "VELMORA_PROFILE_CASES must name the table of profile-file cases"
#endif

namespace {

// Wine's own library exports its version; Windows' does not.
bool UnderWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A folder of our own under the system's temporary folder, with a Japanese
// name so that every path goes through the code page 932 conversions.
class ProfileMatch : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, static_cast<DWORD>(MAX_PATH));
        AnsiString base = win32::NarrowPath(std::wstring(temp, n));
        if (base.back() != '\\') base += '\\';
        dir_ = base + "ベルモラ 設定 " + std::to_string(::GetCurrentProcessId()) + "\\";
        ASSERT_TRUE(::CreateDirectoryW(win32::Widen(dir_).c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS)
            << dir_;
    }

    void TearDown() override {
        for (const AnsiString& path : made_) {
            std::wstring wide = win32::Widen(path);
            ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(wide.c_str());
        }
        ::RemoveDirectoryW(win32::Widen(dir_).c_str());
    }

    // A file that did not exist before in this process, holding text: the
    // system may keep files it has read, so a name is never used twice.
    AnsiString NewFile(const std::string& text, const AnsiString& name = "") {
        AnsiString path = dir_ + (name.empty() ? "設定" + std::to_string(made_.size()) + ".ini" : name);
        made_.push_back(path);
        WriteBytes(path, text);
        return path;
    }

    static void WriteBytes(const AnsiString& path, const std::string& text) {
        std::FILE* f = sys::OpenFile(path, "wb");
        ASSERT_NE(f, nullptr) << path;
        EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
        EXPECT_EQ(std::fclose(f), 0);
    }

    static std::string ReadBytes(const AnsiString& path) {
        std::FILE* f = sys::OpenFile(path, "rb");
        if (!f) return "<cannot open " + path + ">";
        std::string text;
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
        std::fclose(f);
        return text;
    }

    // One look-up into a buffer of the settings class's size; the value
    // must end in a zero right after the count returned.
    static std::string Get(const AnsiString& path, const std::string& section, const std::string& key,
                           const std::string& defaultValue) {
        char buffer[1025];
        std::memset(buffer, '#', sizeof buffer);
        std::uint32_t n = sys::GetPrivateProfileString(section, key, defaultValue, buffer, 1024, path);
        EXPECT_LT(n, 1024u);
        if (n >= 1024u) return "<count " + std::to_string(n) + ">";
        EXPECT_EQ(buffer[n], '\0');
        return std::string(buffer, n);
    }

    // Each write the system refuses raises Exception naming the file; the
    // file, and what reads from it, stay as they were.
    static void CheckRefusedWrites(const AnsiString& path) {
        TIniFile ini(path);
        const struct {
            const char* what;
            const char* section;
            const char* key;
        } writes[] = {
            {"the value in place", "Time", "hour"},
            {"a new key", "Time", "minute"},
            {"a new section", "Option", "tray"},
        };
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            AnsiString message = "<no exception>";
            try {
                ini.WriteInteger(w.section, w.key, 5);
            } catch (const Exception& e) {
                message = e.Message();
            }
            EXPECT_EQ(message, path + " に書き込めません");
            EXPECT_EQ(ReadBytes(path), kRefusedText);
        }
        EXPECT_EQ(ini.ReadInteger("Time", "hour", 0), 21);
        EXPECT_EQ(ini.ReadInteger("Time", "minute", 0), 0);
        EXPECT_EQ(ini.ReadInteger("Option", "tray", 0), 0);
    }

    static const std::string kRefusedText;

    AnsiString dir_;
    std::vector<AnsiString> made_;
};

const std::string ProfileMatch::kRefusedText = "[Time]\r\nhour=21\r\n";

// A step the table marks with "wine" is a known difference of Wine's
// functions from the system's: under Wine it must give what the mark says,
// elsewhere the step's own expectation; either way the case goes on from the
// step's own expectation, as on the native side.
TEST_F(ProfileMatch, EveryCaseOfTheTableHoldsForTheSystem) {
    std::vector<profile_cases::Case> cases = profile_cases::Load(VELMORA_PROFILE_CASES);
    ASSERT_FALSE(cases.empty());
    const bool wine = UnderWine();
    for (const profile_cases::Case& c : cases) {
        AnsiString path = NewFile(c.text);
        for (const profile_cases::Step& step : c.steps) {
            SCOPED_TRACE("case '" + c.name + "', line " + std::to_string(step.line) +
                         (step.wineDiffers && wine ? " (a known Wine difference)" : ""));
            const std::string& expected = step.wineDiffers && wine ? step.wineExpected : step.expected;
            if (step.kind == profile_cases::Step::Kind::Get) {
                EXPECT_EQ(Get(path, step.section, step.key, step.argument), expected);
                continue;
            }
            EXPECT_TRUE(sys::WritePrivateProfileString(step.section, step.key, step.argument, path));
            std::string after = ReadBytes(path);
            EXPECT_EQ(after, expected);
            // Later steps start from the file as it should be.
            if (after != step.expected) path = NewFile(step.expected);
        }
    }
}

// The value texts of the integer read rule, written and read back by the
// settings class through the system.
TEST_F(ProfileMatch, IntegerReadRuleOnRealFiles) {
    const struct {
        const char* text;
        std::int32_t value;  // read with the default 23
    } rows[] = {
        {"0x0A", 10},       {"0X0A", 10},       {"$0A", 10},         {"x0A", 10},  {"+10", 10},
        {"010", 10},        {"0x", 23},         {"1E", 23},          {"10h", 23},  {"", 23},
        {"2147483648", 23}, {"-2147483648", 23}, {"$FFFFFFFF", -1},  {"-7", -7},   {"2147483647", 2147483647},
    };
    AnsiString path = NewFile("");
    TIniFile ini(path);
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        ini.WriteString("Option", "k" + std::to_string(i), rows[i].text);
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(std::string("'") + rows[i].text + "'");
        const AnsiString key = "k" + std::to_string(i);
        EXPECT_EQ(ini.ReadString("Option", key, "none"), rows[i].text);
        EXPECT_EQ(ini.ReadInteger("Option", key, 23), rows[i].value);
    }
    EXPECT_EQ(ini.ReadInteger("Option", "missing", 23), 23);
}

TEST_F(ProfileMatch, BooleanReadRuleOnRealFiles) {
    const struct {
        const char* text;
        int value;  // 1 true, 0 false, -1 the default
    } rows[] = {
        {"1", 1},  {"2", 1},     {"-1", 1},    {"0", 0},   {"0x0", 0},
        {"00", 0}, {"true", -1}, {"yes", -1},  {"", -1},   {"on", -1},
    };
    std::string text = "[Option]\r\n";
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        text += "b" + std::to_string(i) + "=" + rows[i].text + "\r\n";
    TIniFile ini(NewFile(text));
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(std::string("'") + rows[i].text + "'");
        const AnsiString key = "b" + std::to_string(i);
        for (bool defaultValue : {false, true})
            EXPECT_EQ(ini.ReadBool("Option", key, defaultValue), rows[i].value < 0 ? defaultValue : rows[i].value == 1);
    }
}

TEST_F(ProfileMatch, WriteToReadOnlyFileRaises) {
    const AnsiString path = NewFile(kRefusedText, "読み取り専用.ini");
    const std::wstring wide = win32::Widen(path);
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    // Wine keeps the attribute as the file's Unix write permission, which
    // does not bind root: run as root, it lets every write through.
    HANDLE probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        GTEST_SKIP() << "the system opens a read-only file for writing here (Wine run as root)";
    }
    CheckRefusedWrites(path);
}

// Held open by someone who shares it for reading only: refused for every user.
TEST_F(ProfileMatch, WriteToFileHeldOpenRaises) {
    const AnsiString path = NewFile(kRefusedText, "使用中.ini");
    HANDLE holder = ::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    CheckRefusedWrites(path);
    ::CloseHandle(holder);
    EXPECT_EQ(ReadBytes(path), kRefusedText);
}

}  // namespace
