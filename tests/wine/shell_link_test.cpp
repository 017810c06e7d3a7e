// The shell link of the Win32 backend under Wine, whose own code page is not
// 932: a code page 932 target reaches the shortcut as the real file, read
// back through the system's wide shell-link interface, and a path the
// system cannot take fails with the system's reason for it.
#include "Errors_win.h"
#include "RealFiles.h"
#include "Text_win.h"
#include "services/Shell.h"
#include "Windows_win.h"
#include <gtest/gtest.h>
#include <objbase.h>
#include <shobjidl.h>
#include <string>

namespace {

// The long form of a path that exists; empty when it does not.
std::wstring LongPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = ::GetLongPathNameW(path.c_str(), buffer, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : std::wstring();
}

struct ReadBack {
    bool ok = false;
    std::wstring path, arguments;
};

// The shortcut as the system reads it, by the wide interface.
ReadBack ReadShortcut(const std::wstring& lnk) {
    ReadBack out;
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return out;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
            wchar_t path[MAX_PATH] = L"", args[MAX_PATH] = L"";
            out.ok = SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                     SUCCEEDED(link->GetArguments(args, MAX_PATH));
            out.path = path;
            out.arguments = args;
        }
        file->Release();
    }
    link->Release();
    return out;
}

class ShellLink : public RealFiles {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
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
        ::CoUninitialize();
    }

    AnsiString Program() const { return dir_ + "ソフト\\Velmora.exe"; }

    // The backend's steps, as the program takes them.
    static sys::Result Write(const AnsiString& target, const AnsiString& link) {
        std::unique_ptr<sys::ShellLink> shellLink;
        sys::Result result = sys::CreateShellLink(shellLink);
        if (result) result = shellLink->SetPath(target);
        if (result) result = shellLink->SetArguments("s");
        if (result) result = shellLink->Save(link);
        return result;
    }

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
        sys::Result written = Write(c.target, link);
        ASSERT_TRUE(written.ok) << c.name << ": " << written.reason;
        ReadBack back = ReadShortcut(win32::Widen(link));
        ASSERT_TRUE(back.ok) << c.name;
        if (c.asGiven) {
            EXPECT_EQ(back.path, win32::Widen(c.target)) << c.name;
        }
        EXPECT_EQ(LongPath(back.path), LongPath(win32::Widen(c.target))) << c.name;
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
        {"no such folder", "C:\\windows\\notepad.exe", dir_ + "none\\Velmora.lnk", ERROR_PATH_NOT_FOUND, true},
    };
    for (const Case& c : cases) {
        sys::Result written = Write(c.target, c.link);
        EXPECT_FALSE(written.ok) << c.name;
        EXPECT_EQ(written.reason, win32::SystemErrorText(c.error)) << c.name;
        EXPECT_EQ(written.missing, c.missing) << c.name;
        EXPECT_EQ(::GetFileAttributesW(win32::Widen(dir_ + "plain.lnk").c_str()), INVALID_FILE_ATTRIBUTES) << c.name;
    }
}

}  // namespace
