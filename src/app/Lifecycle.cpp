// The window's lifetime events: what start-up loads and decides, and what
// the close writes back.
#include "CommandLine.h"
#include "SysUtils.h"
#include "window/Form1.h"

void TForm1::FormCreate(TObject* Sender) {
    AutoStart = false;
    DeriveStartupLink();

    for (int i = 1; i <= ParamCount(); ++i)
        if (AnsiPos("s", LowerCase(ParamStr(i))) != 0) AutoStart = true;

    LoadSettings();
    ShowStoredValues();

    if (AutoStart) {
        // A refused arming raises here: no timer runs, so no tick hides the
        // window, and the user sees the message and the values.
        BitBtn1Click(Sender);
        // Armed by the switch, not by the person: no choice of theirs.
        personChose_ = false;
        Timer1->SetInterval(1);  // the first tick hides the window the library shows
    }
}

void TForm1::FormActivate(TObject*) { ShowStoredValues(); }

void TForm1::ShowStoredValues() {
    hour->SetText(IntToStr(ExitHour));
    minute->SetText(IntToStr(ExitMinute));
    ExitTimer->SetText(IntToStr(ExitMinutes));
}

void TForm1::FormDestroy(TObject*) {
    RemoveTrayIcon();
    SaveSettings();
}
