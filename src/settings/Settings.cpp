// The six settings in Velmora.ini, in the folder the system keeps them in
// (beside the executable on Windows).
#include "IniFiles.h"
#include "SysUtils.h"
#include "services/Places.h"
#include "window/Form1.h"

AnsiString TForm1::SettingsFileName() const { return sys::SettingsFolder("velmora") + "Velmora.ini"; }

bool TForm1::SettingsValues::operator==(const SettingsValues& o) const {
    return hour == o.hour && minute == o.minute && exitTimer == o.exitTimer && askFirst == o.askFirst &&
           clockMode == o.clockMode && hideIcon == o.hideIcon;
}

TForm1::SettingsValues TForm1::CurrentSettings() const {
    return {ExitHour, ExitMinute, ExitMinutes, RadioButton1->Checked(), RadioButton3->Checked(), CheckBox1->Checked()};
}

void TForm1::LoadSettings() {
    bool askFirst, hideIcon, clockMode;
    {
        TIniFile ini(SettingsFileName());
        if (ini.Unreadable()) {
            // Said once the window is up: a box here would hold up a start from Startup.
            settingsUnread_ = true;
            Application->MessageBoxOnceRunning(FormatS("%s を読み込めません。", ini.FileName()) + "\n" +
                                                   ini.ReadFailure() + "\n" +
                                                   "既定の設定で始めます。設定を変えるか、設定終了か再設定を"
                                                   "するまで、このファイルには書き込みません。",
                                               Application->Title(), win::MB_OK | win::MB_ICONWARNING);
        }
        ExitHour = ini.ReadInteger("Time", "hour", 23);
        ExitMinute = ini.ReadInteger("Time", "minute", 59);
        ExitMinutes = ini.ReadInteger("Time", "ExitTimer", 30);
        askFirst = ini.ReadBool("Option", "mode1", true);
        hideIcon = ini.ReadBool("Option", "tray", false);
        clockMode = ini.ReadBool("Option", "mode2", true);
    }
    RadioButton1->SetChecked(askFirst);
    RadioButton2->SetChecked(!askFirst);
    RadioButton3->SetChecked(clockMode);
    RadioButton4->SetChecked(!clockMode);
    // Run whether or not a button changed, so the page always matches the mode.
    if (clockMode)
        RadioButton3Click(this);
    else
        RadioButton4Click(this);
    CheckBox1->SetChecked(hideIcon);
    loadedSettings_ = CurrentSettings();
}

namespace {
// How long the close waits for a program that holds the file open for
// reading (an indexer, a virus scanner) to let go; at the end of the
// session only a moment, for nothing of ours may hold that up.
constexpr std::uint32_t kReaderPatienceMs = 2000;
constexpr std::uint32_t kReaderPatienceAtSessionEndMs = 250;
}  // namespace

void TForm1::SaveSettings() {
    const bool chosen = personChose_ || !(CurrentSettings() == loadedSettings_);
    // What we could not read stays as it is, unless the person has chosen since.
    if (settingsUnread_ && !chosen) return;
    // One read and one write: the file is replaced whole, or not at all. A
    // file still unreadable now is not replaced either: what it holds
    // could not be carried over, and the failure is told.
    TIniFile ini(SettingsFileName());
    ini.WriteInteger("Time", "hour", ExitHour);
    ini.WriteInteger("Time", "minute", ExitMinute);
    ini.WriteInteger("Time", "ExitTimer", ExitMinutes);
    ini.WriteBool("Option", "mode1", RadioButton1->Checked());
    ini.WriteBool("Option", "mode2", RadioButton3->Checked());
    ini.WriteBool("Option", "tray", CheckBox1->Checked());
    const bool replacing = ini.Modified();
    ini.UpdateFile(Application->SessionEnded() ? kReaderPatienceAtSessionEndMs : kReaderPatienceMs);
    // As the box at the start said it would be once the person chose.
    if (settingsUnread_ && replacing)
        Application->MessageBox(FormatS("起動時に読み込めなかった %s の設定を、いまの設定で置き換えました。",
                                        ini.FileName()),
                                Application->Title(), win::MB_OK | win::MB_ICONWARNING);
}
