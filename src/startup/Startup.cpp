// The Startup shortcut: its path, register and remove.
#include "SysUtils.h"
#include "services/Files.h"
#include "services/Places.h"
#include "services/Session.h"
#include "startup/StartupPath.h"
#include "window/Form1.h"

void TForm1::DeriveStartupLink() {
    char user[30];
    std::uint32_t userSize = sizeof user;
    bool haveUser = sys::GetUserName(user, userSize);
    char windowsDir[260];
    std::uint32_t dirLength = sys::GetWindowsDirectory(windowsDir, sizeof windowsDir);
    bool haveDir = dirLength > 0 && dirLength < sizeof windowsDir;

    // A name or directory the system could not give within the buffers is
    // never used: that takes the layout without profiles.
    AnsiString dir = haveDir ? AnsiString(windowsDir, dirLength) : AnsiString();
    bool profileExists = false;
    if (haveUser && haveDir) {
        AnsiString name(user);
        if (std::FILE* probe = sys::OpenFile(ProfileProbePath(dir, name), "rt")) {
            profileExists = true;
            std::fclose(probe);
        }
        StartupLink = StartupLinkPath(dir, name, profileExists);
    } else {
        StartupLink = StartupLinkPath(dir, AnsiString(), false);
    }

    // The derived folders exist only on the old Japanese layout; elsewhere
    // the shell knows the user's Startup folder.
    if (!sys::DirectoryExists(ExtractFilePath(StartupLink))) {
        AnsiString folder = sys::StartupFolder();
        if (!folder.empty()) StartupLink = sys::StartupEntryFile(folder, "Velmora");
    }
}

void TForm1::BitBtn4Click(TObject*) {
    if (std::FILE* existing = sys::OpenFile(StartupLink, "rt")) {
        Application->MessageBox("すでに登録済みです", Application->Title(), win::MB_OK);
        std::fclose(existing);
        return;
    }
    sys::Result written = CreateShortcut(sys::ProgramFile("Velmora"), StartupLink);
    if (written) {
        Application->MessageBox("スタートアップに登録しました", Application->Title(), win::MB_OK);
        return;
    }
    Application->MessageBox("スタートアップに登録できませんでした。\n" + StartupLink + "\n" + written.reason,
                            Application->Title(), win::MB_OK | win::MB_ICONWARNING);
}

void TForm1::BitBtn5Click(TObject*) {
    sys::Result deleted = sys::DeleteFile(StartupLink);
    // Already gone is what the user asked for.
    if (deleted || deleted.missing) {
        Application->MessageBox("スタートアップから削除しました", Application->Title(), win::MB_OK);
        return;
    }
    Application->MessageBox("スタートアップから削除できませんでした。\n" + StartupLink + "\n" + deleted.reason,
                            Application->Title(), win::MB_OK | win::MB_ICONWARNING);
}
