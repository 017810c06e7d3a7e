// The program's shortcut on the Win32 backend under Wine, whose own code page
// is not 932: a code page 932 target reaches the shortcut as the real file,
// read back through the system's wide shell-link interface, and a path the
// system cannot take fails with the system's reason for it.
#include "Errors_win.h"
#include "RealFiles.h"
#include "Shortcut.h"
#include "Text_win.h"
#include "window/Form1.h"
#include "Windows_win.h"
#include <gtest/gtest.h>
#include <string>

namespace {

class ShellLink : public RealFiles {
protected:
    void SetUp() override {
        RealFiles::SetUp();
        // A program to point at, in a folder whose name has Japanese letters;
        // ソ ends in the byte of a backslash.
        ASSERT_TRUE(::CreateDirectoryW(win32::Widen(dir_ + "ソフト").c_str(), nullptr));
        HANDLE exe = ::CreateFileW(win32::Widen(Program()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(exe, INVALID_HANDLE_VALUE);
        ::CloseHandle(exe);
    }
    void TearDown() override {
        ::DeleteFileW(win32::Widen(Program()).c_str());
        ::RemoveDirectoryW(win32::Widen(dir_ + "ソフト").c_str());
        RealFiles::TearDown();  // the shortcuts with the folder
    }

    AnsiString Program() const { return dir_ + "ソフト\\Velmora.exe"; }
};

TEST_F(ShellLink, TheSystemsCodePageIsNot932) { EXPECT_NE(::GetACP(), 932u); }

TEST_F(ShellLink, JapaneseTargetsAndLinkNamesReadBackAsTheRealFile) {
    struct Case {
        const char* name;
        AnsiString target, link;
        bool asGiven;  // the target reads back letter for letter
    } cases[] = {
        {"plain target", "C:\\windows\\notepad.exe", "plain.lnk", true},
        // Letters this system's code page lacks: the link file keeps the
        // short name, which must lead to the same file.
        {"Japanese target and link", Program(), "ベルモラ.lnk", false},
    };
    for (const Case& c : cases) {
        AnsiString link = dir_ + c.link;
        sys::Result written = TForm1::CreateShortcut(c.target, link);
        ASSERT_TRUE(written.ok) << c.name << ": " << written.reason;
        Shortcut back = ReadShortcut(win32::Widen(link).c_str());
        ASSERT_TRUE(back.ok) << c.name;
        if (c.asGiven) {
            EXPECT_EQ(back.path, win32::Widen(c.target).c_str()) << c.name;
        }
        EXPECT_EQ(LongPath(back.path), LongPath(win32::Widen(c.target).c_str())) << c.name;
        EXPECT_FALSE(LongPath(back.path).empty()) << c.name;
        EXPECT_EQ(back.arguments, L"s") << c.name;
    }
}

TEST_F(ShellLink, PathsTheSystemCannotTakeFailWithTheirReason) {
    AnsiString deep = dir_;
    while (deep.size() < 270) deep += AnsiString(40, 'd') + "\\";
    struct Case {
        const char* name;
        AnsiString target, link;
        DWORD error;
        bool missing;
    } cases[] = {
        // 0x81 leads a double-byte character; a blank cannot follow it.
        {"link not code page 932", "C:\\windows\\notepad.exe", dir_ + "bad\x81 name.lnk", ERROR_NO_UNICODE_TRANSLATION,
         false},
        {"target not code page 932", "C:\\bad\x81 name.exe", dir_ + "plain.lnk", ERROR_NO_UNICODE_TRANSLATION, false},
        {"link too long", "C:\\windows\\notepad.exe", deep + "Velmora.lnk", ERROR_FILENAME_EXCED_RANGE, false},
        // A link keeps no target that long: refused, not written as a stub.
        {"target too long", deep + "Velmora.exe", dir_ + "plain.lnk", ERROR_FILENAME_EXCED_RANGE, false},
        {"no such folder", "C:\\windows\\notepad.exe", dir_ + "none\\Velmora.lnk", ERROR_PATH_NOT_FOUND, true},
    };
    for (const Case& c : cases) {
        sys::Result written = TForm1::CreateShortcut(c.target, c.link);
        EXPECT_FALSE(written.ok) << c.name;
        EXPECT_EQ(written.reason, win32::SystemErrorText(c.error)) << c.name;
        EXPECT_EQ(written.missing, c.missing) << c.name;
        EXPECT_EQ(::GetFileAttributesW(win32::Widen(dir_ + "plain.lnk").c_str()), INVALID_FILE_ATTRIBUTES) << c.name;
    }
}

}  // namespace
