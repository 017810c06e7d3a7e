// The Startup shortcut: where it goes, registering and removing it, and
// what the shortcut starts.
#include "ProgramFixture.h"
#include "startup/StartupPath.h"
#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The tail as bytes: half-width katakana are one byte each, one ASCII space.
const std::string kTailBytes =
    "\\\xBD\xC0\xB0\xC4\x20\xD2\xC6\xAD\xB0"  // \ｽﾀｰﾄ ﾒﾆｭｰ
    "\\\xCC\xDF\xDB\xB8\xDE\xD7\xD1"          // \ﾌﾟﾛｸﾞﾗﾑ
    "\\\xBD\xC0\xB0\xC4\xB1\xAF\xCC\xDF"      // \ｽﾀｰﾄｱｯﾌﾟ
    "\\Velmora.lnk";

// Spelled out as text on purpose: PureDerivationByteForByte checks these literals against the same
// paths built with kTailBytes, which ties the spelling here to the exact bytes above.
const char* const kProfileLink = "C:\\WINDOWS\\Profiles\\taro\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\Velmora.lnk";
const char* const kSharedLink = "C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\Velmora.lnk";
// Expected wherever neither derived folder can be used. It follows the simulated Startup folder,
// so a test that changes W().startupFolder gets another path.
const char* const kFallbackLink = "C:\\Users\\taro\\Start Menu\\Programs\\Startup\\Velmora.lnk";

// Keeps the trailing backslash. The search goes by bytes, which is enough because the last
// component, Velmora.lnk, is ASCII and no double-byte character follows the last separator.
// Without a backslash, npos + 1 wraps to 0 and the result is empty.
AnsiString FolderOf(const AnsiString& path) { return path.substr(0, path.rfind('\\') + 1); }

// A Startup folder deep enough that the shortcut's path exceeds 259 characters.
AnsiString DeepFolder() {
    // Starts at 13 characters and grows by 51 a pass: five passes give 268, the sixth 319. With
    // \Velmora.lnk the shortcut's path comes to 331.
    AnsiString deep = "C:\\Users\\taro";
    while (deep.size() < 280) deep += "\\" + AnsiString(50, 'd');
    return deep;
}

// The derivation functions take all they need as arguments, so these tests start no program.
class StartupPaths : public ::testing::Test {};

TEST_F(StartupPaths, PureDerivationByteForByte) {
    EXPECT_EQ(ProfileProbePath("C:\\WINDOWS", "taro"), "C:\\WINDOWS\\Profiles\\taro\\user.dat");
    EXPECT_EQ(StartupLinkPath("C:\\WINDOWS", "taro", true), "C:\\WINDOWS\\Profiles\\taro" + kTailBytes);
    EXPECT_EQ(StartupLinkPath("C:\\WINDOWS", "taro", false), "C:\\WINDOWS" + kTailBytes);
    // The user plays no part without a profile.
    EXPECT_EQ(StartupLinkPath("C:\\WINDOWS", "anyone", false), "C:\\WINDOWS" + kTailBytes);
    EXPECT_EQ(StartupLinkPath("C:\\WINDOWS", "taro", true), kProfileLink);
    EXPECT_EQ(StartupLinkPath("C:\\WINDOWS", "taro", false), kSharedLink);
    EXPECT_EQ(StartupLinkPath("", "", false), kTailBytes);
}

class Startup : public ProgramTest {
protected:
    // Starts the program without arguments, copies the link while Form1 is running, and quits
    // without a click. The result is thus the program's choice of path alone, before anything is
    // registered.
    static AnsiString LinkAtStart() {
        AnsiString link;
        harness::RunProgram("", [&] {
            link = Form1->startupLink();
            Quit();
        });
        return link;
    }

    // Builds the path with ProfileProbePath, so the file lies where the derivation looks for it.
    // The profile's Startup folder is not made here; a test that wants the profile link to be
    // chosen must add it.
    static void MakeProbe(const AnsiString& windowsDir, const AnsiString& user) {
        sim::MakeDirectory(windowsDir + "\\Profiles\\" + user + "\\");
        sim::WriteFile(ProfileProbePath(windowsDir, user), "profile");
    }

    // The file content a simulated Save leaves for a given target. The argument s is the one
    // StartedWithTheShortcutsArgumentArms passes to the program.
    static std::string ShortcutText(const AnsiString& target) { return "Path=" + target + "\nArguments=s\n"; }

    // The full sequence of a successful write, compared in order. Target and argument must be set
    // before Save, or the file would lack them. The two Release calls belong to the two interfaces
    // in use, the link and its file-saving side.
    static std::vector<AnsiString> ExpectedLinkCalls(const AnsiString& target, const AnsiString& link) {
        return {"Create", "SetPath:" + target, "SetArguments:s", "Save:" + link + "|remember", "Release", "Release"};
    }

    static constexpr const char* kRegistered = "スタートアップに登録しました";
    static constexpr const char* kAlready = "すでに登録済みです";
    static constexpr const char* kRemoved = "スタートアップから削除しました";
    static constexpr const char* kTarget = "C:\\Program Files\\Velmora\\Velmora.exe";
};

// ---- Where the shortcut goes ----

TEST_F(Startup, DerivedPathOrTheShellsFolderTable) {
    // The flags describe the disk before the start. A readable probe selects the profile path,
    // otherwise the shared one; then the folder of the selected path must exist. If it does not,
    // the fallback is used and the other derived folder is not tried: a profile with only the
    // shared folder present still ends at kFallbackLink.
    struct Case {
        const char* name;
        bool probe, probeUnreadable, profileFolder, sharedFolder;
        const char* link;
    } cases[] = {
        {"profile, its folder", true, false, true, false, kProfileLink},
        {"profile, both folders", true, false, true, true, kProfileLink},
        {"profile, no folder", true, false, false, false, kFallbackLink},
        {"profile, only the shared folder", true, false, false, true, kFallbackLink},
        {"no profile, shared folder", false, false, false, true, kSharedLink},
        {"no profile, no folder", false, false, false, false, kFallbackLink},
        {"no profile, only the profile folder", false, false, true, false, kFallbackLink},
        {"probe cannot be read", true, true, true, true, kSharedLink},
    };
    for (auto& c : cases) {
        // Folders left by an earlier row would change the choice: the profile folder from the
        // second row would turn the third row's fallback into kProfileLink.
        sim::Reset();
        if (c.probe) MakeProbe("C:\\WINDOWS", "taro");
        // The file is there but cannot be opened, which counts as no profile. In that row both
        // folders exist, so the expected shared link shows that the probe decided.
        if (c.probeUnreadable) W().unreadable.insert("C:\\WINDOWS\\Profiles\\taro\\user.dat");
        if (c.profileFolder) sim::MakeDirectory(FolderOf(kProfileLink));
        if (c.sharedFolder) sim::MakeDirectory(FolderOf(kSharedLink));
        EXPECT_EQ(LinkAtStart(), c.link) << c.name;
    }
}

TEST_F(Startup, UserNameLimitsTable) {
    // The limit is in bytes: 29 is the longest name accepted. A longer name is not cut to fit; it
    // is treated like a missing one and the shared path is used.
    const AnsiString name29(29, 'n'), name30(30, 'n');
    struct Case {
        const char* name;
        AnsiString user;
        bool available;
        AnsiString link;
    } cases[] = {
        {"29 bytes fit", name29, true, "C:\\WINDOWS\\Profiles\\" + name29 + kTailBytes},
        {"30 bytes do not", name30, true, kSharedLink},
        {"no name", "taro", false, kSharedLink},
        {"double-byte name", "太郎", true, "C:\\WINDOWS\\Profiles\\太郎" + kTailBytes},
    };
    for (auto& c : cases) {
        // Reset has to come before the settings, so that a row's name and its availability flag
        // replace those of the row before.
        sim::Reset();
        W().userName = c.user;
        W().userNameAvailable = c.available;
        // The profile and its folder exist, so only the name decides.
        MakeProbe("C:\\WINDOWS", c.user);
        sim::MakeDirectory(FolderOf(StartupLinkPath("C:\\WINDOWS", c.user, true)));
        // With the shared folder present, a rejected name shows up as kSharedLink and not as the
        // fallback, so the two outcomes stay distinct.
        sim::MakeDirectory(FolderOf(kSharedLink));
        EXPECT_EQ(LinkAtStart(), c.link) << c.name;
    }
}

TEST_F(Startup, WindowsDirectoryLengthLimit) {
    // 259 bytes fit the buffer with the zero; 260 do not.
    AnsiString fits = "C:";
    while (fits.size() < 259) fits += "\\" + AnsiString(std::min<std::size_t>(60, 259 - fits.size() - 1), 'w');
    ASSERT_EQ(fits.size(), 259u);
    AnsiString tooLong = fits + "x";

    // No probe is made, so the shared path applies. With the 39-byte tail the link is 298 bytes
    // long and still returned: the limit checked here is on the Windows directory, not on the
    // finished path.
    sim::MakeDirectory(FolderOf(fits + kTailBytes));
    W().windowsDir = fits;
    EXPECT_EQ(LinkAtStart(), fits + kTailBytes);

    sim::Reset();
    sim::MakeDirectory(FolderOf(tooLong + kTailBytes));
    MakeProbe(tooLong, "taro");
    W().windowsDir = tooLong;
    EXPECT_EQ(LinkAtStart(), kFallbackLink);
}

// ---- Registering ----

TEST_F(Startup, RegisterWritesTheShortcutThroughComThenReports) {
    // Stays false if no box ever opens, so the check after the run also catches a missing report.
    bool writtenBeforeTheBox = false;
    // Runs at the moment the box opens. The file must have its content and all six calls, the
    // releases included, must be done by then; checking after the click could not tell a report
    // that came too early.
    W().onMessageBox = [&](const sim::MessageBoxCall&) {
        writtenBeforeTheBox = sim::ReadFile(kFallbackLink) == ShortcutText(kTarget) && W().shellLinkCalls.size() == 6;
        return win::IDOK;
    };
    Run([] {
        ASSERT_EQ(Form1->startupLink(), kFallbackLink);
        sim::Click(Form1->BitBtn4);
        EXPECT_EQ(W().shellLinkCalls, ExpectedLinkCalls(kTarget, kFallbackLink));
        EXPECT_EQ(W().coInitializeCalls, 1);
        ASSERT_EQ(W().messageBoxes.size(), 1u);
        EXPECT_EQ(LastBox().text, kRegistered);
        EXPECT_EQ(LastBox().caption, "Velmora");
        // Zero means a plain OK box without an icon; failures are told apart by the warning icon.
        EXPECT_EQ(LastBox().flags, 0u);
        Quit();
    });
    EXPECT_TRUE(writtenBeforeTheBox);
    EXPECT_EQ(sim::ReadFile(kFallbackLink), ShortcutText(kTarget));
}

TEST_F(Startup, ShortcutStartsVelmoraExeInTheProgramsFolderWhateverItIsCalled) {
    // The target takes its folder from the running program but its file name is fixed, so kTarget
    // is still expected and renamed.exe appears nowhere in the shortcut.
    W().exePath = "C:\\Program Files\\Velmora\\renamed.exe";
    Run([] {
        sim::Click(Form1->BitBtn4);
        EXPECT_EQ(W().shellLinkCalls, ExpectedLinkCalls(kTarget, kFallbackLink));
        Quit();
    });
    EXPECT_EQ(sim::ReadFile(kFallbackLink), ShortcutText(kTarget));
}

TEST_F(Startup, RegisterIntoTheDerivedFolder) {
    // Both the probe and the folder are needed; with either one alone the program would not choose
    // kProfileLink here.
    MakeProbe("C:\\WINDOWS", "taro");
    sim::MakeDirectory(FolderOf(kProfileLink));
    Run([] {
        sim::Click(Form1->BitBtn4);
        EXPECT_EQ(W().shellLinkCalls, ExpectedLinkCalls(kTarget, kProfileLink));
        EXPECT_EQ(LastBox().text, kRegistered);
        Quit();
    });
    EXPECT_EQ(sim::ReadFile(kProfileLink), ShortcutText(kTarget));
    EXPECT_FALSE(sim::FileExists(kFallbackLink));
}

TEST_F(Startup, RegisterTwiceSaysAlreadyAndWritesNothing) {
    Run([] {
        sim::Click(Form1->BitBtn4);
        // Counts are taken after the first click, so that equality later proves the second click
        // stopped before any COM work, CoInitialize included.
        std::size_t calls = W().shellLinkCalls.size();
        int inits = W().coInitializeCalls;
        sim::Click(Form1->BitBtn4);
        ASSERT_EQ(W().messageBoxes.size(), 2u);
        EXPECT_EQ(LastBox().text, kAlready);
        EXPECT_EQ(LastBox().caption, "Velmora");
        EXPECT_EQ(LastBox().flags, 0u);
        EXPECT_EQ(W().shellLinkCalls.size(), calls);
        EXPECT_EQ(W().coInitializeCalls, inits);
        Quit();
    });
}

TEST_F(Startup, AnyReadableFileThereCountsAsRegistered) {
    // The content is not looked at: a file that can be opened at the link's path is enough. It
    // must then survive untouched.
    sim::WriteFile(kFallbackLink, "someone else's");
    Run([] {
        sim::Click(Form1->BitBtn4);
        EXPECT_EQ(LastBox().text, kAlready);
        EXPECT_TRUE(W().shellLinkCalls.empty());
        Quit();
    });
    EXPECT_EQ(sim::ReadFile(kFallbackLink), "someone else's");
}

// Being registered is decided by opening the file, not by its presence. A file that is there but
// unreadable goes through the full write and is replaced.
TEST_F(Startup, ShortcutThatCannotBeOpenedIsWrittenAgain) {
    sim::WriteFile(kFallbackLink, "stale");
    W().unreadable.insert(kFallbackLink);
    Run([] {
        sim::Click(Form1->BitBtn4);
        EXPECT_EQ(W().shellLinkCalls, ExpectedLinkCalls(kTarget, kFallbackLink));
        EXPECT_EQ(LastBox().text, kRegistered);
        Quit();
    });
    EXPECT_EQ(sim::ReadFile(kFallbackLink), ShortcutText(kTarget));
}

TEST_F(Startup, FailedWritesWarnAndNameThePath) {
    const AnsiString deep = DeepFolder();
    // The first step prepares the simulated machine, the second acts on the running program.
    // Removing the folder belongs to the second, since the link is read first and the warning must
    // name that same path.
    struct Case {
        const char* name;
        std::function<void()> before;  // outside the program
        std::function<void()> during;  // once it runs
    } cases[] = {
        {"folder removed", [] {}, [] { fs::remove_all(sim::HostPath(FolderOf(Form1->startupLink()))); }},
        {"read-only link", [] { W().readOnly.insert(kFallbackLink); }, [] {}},
        {"no COM", [] { W().comAvailable = false; }, [] {}},
        {"path too long", [&] {
             // The folder really exists, so the length of the link is the one thing left to make
             // the write fail.
             W().startupFolder = deep;
             sim::MakeDirectory(deep);
         }, [] {}},
    };
    for (auto& c : cases) {
        sim::Reset();
        c.before();
        AnsiString link;
        // An exit code of 0 shows that a failed write ends in a warning and the program carries on
        // to a normal Quit.
        int code = Run([&] {
            link = Form1->startupLink();
            c.during();
            sim::Click(Form1->BitBtn4);
            Quit();
        });
        EXPECT_EQ(code, 0) << c.name;
        ASSERT_EQ(W().messageBoxes.size(), 1u) << c.name;
        const auto& box = W().messageBoxes[0];
        EXPECT_NE(box.text, kRegistered) << c.name;
        EXPECT_NE(box.text.find(link), std::string::npos) << c.name << ": " << box.text;
        EXPECT_EQ(box.caption, "Velmora") << c.name;
        // The mask 0xF0 picks out the icon bits of the flags, so button or other bits do not
        // affect the comparison.
        EXPECT_EQ(box.flags & 0xF0u, win::MB_ICONWARNING) << c.name;
        // Holds for the read-only row as well: the path is marked before any file exists there, so
        // the refused write leaves nothing behind.
        EXPECT_FALSE(sim::FileExists(link)) << c.name;
        // One call in all rows, even without COM: the failures come up after CoInitialize, not in
        // a check before it.
        EXPECT_EQ(W().coInitializeCalls, 1) << c.name;
    }
}

TEST_F(Startup, TooLongPathIsNeverSaved) {
    const AnsiString deep = DeepFolder();
    W().startupFolder = deep;
    sim::MakeDirectory(deep);
    Run([] {
        sim::Click(Form1->BitBtn4);
        // rfind with position 0 can match only at the start, so this is a prefix test: a result of
        // 0 would mean a Save was attempted.
        for (const AnsiString& call : W().shellLinkCalls) EXPECT_NE(call.rfind("Save:", 0), 0u) << call;
        // Whatever was made is released.
        EXPECT_EQ(std::count(W().shellLinkCalls.begin(), W().shellLinkCalls.end(), "Release"), 2);
        Quit();
    });
}

// Register, remove, register makes two writes and so two initializations; the removal in between
// adds none.
TEST_F(Startup, CoInitializeAtEachWrite) {
    Run([] {
        sim::Click(Form1->BitBtn4);
        sim::Click(Form1->BitBtn5);
        sim::Click(Form1->BitBtn4);
        EXPECT_EQ(W().coInitializeCalls, 2);
        EXPECT_EQ(std::count(W().shellLinkCalls.begin(), W().shellLinkCalls.end(), "Create"), 2);
        EXPECT_EQ(LastBox().text, kRegistered);
        Quit();
    });
    EXPECT_EQ(sim::ReadFile(kFallbackLink), ShortcutText(kTarget));
}

// ---- Removing ----

TEST_F(Startup, RemoveDeletesTheShortcut) {
    Run([] {
        sim::Click(Form1->BitBtn4);
        // Without this the removal could pass on a shortcut that was never written.
        ASSERT_TRUE(sim::FileExists(kFallbackLink));
        sim::Click(Form1->BitBtn5);
        EXPECT_FALSE(sim::FileExists(kFallbackLink));
        EXPECT_EQ(LastBox().text, kRemoved);
        EXPECT_EQ(LastBox().caption, "Velmora");
        EXPECT_EQ(LastBox().flags, 0u);
        Quit();
    });
}

// What counts is that the shortcut is gone afterwards. Windows reports a missing file and a
// missing folder as different errors, so both are tried, and both must give the ordinary success
// box.
TEST_F(Startup, RemoveWithNothingThereStillSucceeds) {
    struct Case { const char* name; bool removeFolder; } cases[] = {{"no file", false}, {"no folder", true}};
    for (auto& c : cases) {
        sim::Reset();
        Run([&] {
            if (c.removeFolder) fs::remove_all(sim::HostPath(FolderOf(Form1->startupLink())));
            sim::Click(Form1->BitBtn5);
            ASSERT_EQ(W().messageBoxes.size(), 1u) << c.name;
            EXPECT_EQ(LastBox().text, kRemoved) << c.name;
            EXPECT_EQ(LastBox().flags, 0u) << c.name;
            Quit();
        });
    }
}

TEST_F(Startup, RemoveThatFailsWarnsAndLeavesTheFile) {
    sim::WriteFile(kFallbackLink, "mine");
    // Makes the deletion fail while the file stays readable, so its content can be compared at the
    // end.
    W().readOnly.insert(kFallbackLink);
    Run([] {
        sim::Click(Form1->BitBtn5);
        ASSERT_EQ(W().messageBoxes.size(), 1u);
        EXPECT_NE(LastBox().text, kRemoved);
        EXPECT_NE(LastBox().text.find(kFallbackLink), std::string::npos) << LastBox().text;
        EXPECT_EQ(LastBox().flags & 0xF0u, win::MB_ICONWARNING);
        Quit();
    });
    EXPECT_EQ(sim::ReadFile(kFallbackLink), "mine");
}

// ---- What the shortcut starts ----

TEST_F(Startup, StartedWithTheShortcutsArgumentArms) {
    bool armed = false;
    Run("s", [&] {
        // Read while the program runs and kept in a local for the check after it. An enabled
        // Timer1 is what this test takes as armed.
        armed = Form1->Timer1->Enabled();
        Quit();
    });
    EXPECT_TRUE(armed);
}

}  // namespace
