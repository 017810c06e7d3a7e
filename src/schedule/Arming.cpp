// Arming ("設定終了") and re-setting ("再設定").
#include "Services.h"
#include "SysUtils.h"
#include "schedule/MinuteMark.h"
#include "window/Form1.h"

void TForm1::BitBtn1Click(TObject*) {
    // Each value is stored as soon as it converts; a bad text stops here.
    ExitHour = StrToInt(hour->Text());
    ExitMinute = StrToInt(minute->Text());
    ExitMinutes = StrToInt(ExitTimer->Text());
    RestMinutes = ExitMinutes;
    minute_mark::TakeFreshMark();
    Timer1->SetEnabled(true);
    reset->Enabled = true;
    Hide();
    sys::ShowWindow(Application->Handle(), win::SW_HIDE);
    TrayIconStep();
    if (RadioButton3->Checked())
        PutTime->Caption = "終了時刻は" + IntToStr(ExitHour) + "時" + IntToStr(ExitMinute) + "分";
    else
        PutTime->Caption = "残り" + IntToStr(RestMinutes) + "分";
}

void TForm1::resetClick(TObject*) {
    Timer1->SetEnabled(false);
    reset->Enabled = false;
    ExitMinutes = RestMinutes;
    ExitTimer->SetText(IntToStr(RestMinutes));
    Show();
}
