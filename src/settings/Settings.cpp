// The six settings in Velmora.ini, in the folder the system keeps them in
// (beside the executable on Windows).
#include "IniFiles.h"
#include "Places.h"
#include "window/Form1.h"

AnsiString TForm1::SettingsFileName() const { return sys::SettingsFolder("velmora") + "Velmora.ini"; }

void TForm1::LoadSettings() {
    bool askFirst, hideIcon, clockMode;
    {
        TIniFile ini(SettingsFileName());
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
}

void TForm1::SaveSettings() {
    // One read and one write: the file is replaced whole, or not at all.
    TIniFile ini(SettingsFileName());
    ini.WriteInteger("Time", "hour", ExitHour);
    ini.WriteInteger("Time", "minute", ExitMinute);
    ini.WriteInteger("Time", "ExitTimer", ExitMinutes);
    ini.WriteBool("Option", "mode1", RadioButton1->Checked());
    ini.WriteBool("Option", "mode2", RadioButton3->Checked());
    ini.WriteBool("Option", "tray", CheckBox1->Checked());
    ini.UpdateFile();
}
