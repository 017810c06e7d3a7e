// The table of profile-file cases (tests/data/profile_cases.txt), run against
// the system's own profile functions, so that our portable implementation
// (which the program uses, on every system) and the system are held to the
// same answers. Also the settings-file class on real files: the integer
// read rule, what the system reads of what it writes, and writes the system
// refuses.
#include "../native/ProfileCases.h"
#include "RealFiles.h"

#include "Exceptions.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <cstdint>
#include <cstring>

#ifndef VELMORA_PROFILE_CASES
#error "VELMORA_PROFILE_CASES must name the table of profile-file cases"
#endif

namespace {

// Wine's own library exports its version; Windows' does not.
bool UnderWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class ProfileMatch : public RealFiles {
protected:
    // One look-up through the system into a buffer of the settings class's
    // size; the value must end in a zero right after the count returned.
    static std::string Get(const AnsiString& path, const std::string& section, const std::string& key,
                           const std::string& defaultValue) {
        std::vector<wchar_t> buffer(1025, L'#');
        DWORD n = ::GetPrivateProfileStringW(win32::Widen(section).c_str(), win32::Widen(key).c_str(),
                                             win32::Widen(defaultValue).c_str(), buffer.data(), 1024,
                                             win32::Widen(path).c_str());
        EXPECT_LT(n, 1024u);
        if (n >= 1024u) return "<count " + std::to_string(n) + ">";
        EXPECT_EQ(buffer[n], L'\0');
        return win32::Narrow(buffer.data(), static_cast<int>(n));
    }

    static bool Put(const AnsiString& path, const std::string& section, const std::string& key,
                    const std::string& value) {
        return ::WritePrivateProfileStringW(win32::Widen(section).c_str(), win32::Widen(key).c_str(),
                                            win32::Widen(value).c_str(), win32::Widen(path).c_str()) != FALSE;
    }

    // Each write the system refuses raises Exception naming the file; the
    // file, and what reads from it, stay as they were, and nothing is left
    // beside it.
    void CheckRefusedWrites(const AnsiString& path) {
        const struct {
            const char* what;
            const char* section;
            const char* key;
        } writes[] = {
            {"the value in place", "Time", "hour"},
            {"a new key", "Time", "minute"},
            {"a new section", "Option", "tray"},
        };
        const std::vector<AnsiString> before = FolderEntries();
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            TIniFile ini(path);
            EXPECT_FALSE(ini.Unreadable());
            ini.WriteInteger(w.section, w.key, 5);
            EXPECT_TRUE(ini.Modified());
            AnsiString message = "<no exception>";
            try {
                ini.UpdateFile(0);  // no waiting: nothing here lets go
            } catch (const Exception& e) {
                message = e.Message();
            }
            const AnsiString told = path + " に書き込めません。\n";
            EXPECT_EQ(message.substr(0, told.size()), told);
            EXPECT_GT(message.size(), told.size()) << "with the system's reason";
            EXPECT_EQ(ReadBytes(path), kRefusedText);
            EXPECT_EQ(FolderEntries(), before);
        }
        TIniFile again(path);
        EXPECT_EQ(again.ReadInteger("Time", "hour", 0), 21);
        EXPECT_EQ(again.ReadInteger("Time", "minute", 0), 0);
        EXPECT_EQ(again.ReadInteger("Option", "tray", 0), 0);
    }

    static const std::string kRefusedText;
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
            EXPECT_TRUE(Put(path, step.section, step.key, step.argument));
            std::string after = ReadBytes(path);
            EXPECT_EQ(after, expected);
            // Later steps start from the file as it should be.
            if (after != step.expected) path = NewFile(step.expected);
        }
    }
}

// The value texts of the integer read rule, written by the settings class
// and read back by it from the disk, and by the system as the same texts.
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
    {
        TIniFile ini(path);
        for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
            ini.WriteString("Option", "k" + std::to_string(i), rows[i].text);
        ini.UpdateFile();
    }
    TIniFile ini(path);
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(std::string("'") + rows[i].text + "'");
        const AnsiString key = "k" + std::to_string(i);
        EXPECT_EQ(ini.ReadString("Option", key, "none"), rows[i].text);
        EXPECT_EQ(Get(path, "Option", key, "none"), rows[i].text);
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
    const win32::WideString wide = win32::Widen(path);
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    // Refused by its attribute, whoever runs the test (Wine, run as root,
    // would itself let a write through).
    CheckRefusedWrites(path);
    EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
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
