// Opening a page through the shell on the Win32 backend under Wine: what the
// person is told when nothing opens it reads as a sentence, never as a
// system text with its "%1" left in.
#include "Errors_win.h"
#include "RealFiles.h"
#include "services/Shell.h"
#include "Windows_win.h"
#include <gtest/gtest.h>

namespace {

class ShellOpen : public RealFiles {};

TEST_F(ShellOpen, APageNoProgramOpensIsToldInOurOwnWords) {
    AnsiString page = NewFile("<p>no program knows this kind</p>", "頁.velmora-none");
    sys::Result opened = sys::ShellExecute(page, SW_SHOWNORMAL);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.reason, "これを開くプログラムが設定されていません。");
}

TEST_F(ShellOpen, SystemTextsWithAPlaceForANameAreNotShownRaw) {
    // Codes whose system texts name a program by "%1", and plain ones.
    for (DWORD code : {ERROR_BAD_EXE_FORMAT, ERROR_INVALID_EXE_SIGNATURE, ERROR_EXE_MARKED_INVALID,
                       ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED}) {
        AnsiString text = win32::SystemErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find('%'), AnsiString::npos) << code << ": " << text;
    }
    // The plain ones keep the system's own words.
    EXPECT_NE(win32::SystemErrorText(ERROR_FILE_NOT_FOUND), "システム エラー 2");
}

}  // namespace
