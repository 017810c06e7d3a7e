// Arming ("設定終了") and re-setting ("再設定").
#include "SysUtils.h"
#include "schedule/MinuteMark.h"
#include "schedule/StatusText.h"
#include "services/Window.h"
#include "window/Form1.h"
#include <cstdint>

namespace {
// A target the tick can never reach is refused: the user would walk away
// believing the machine will shut down. The message quotes the edit's text
// as the conversion message does.
void RequireWithin(std::int32_t value, std::int32_t low, std::int32_t high, const AnsiString& text,
                   const char* message) {
    if (value < low || value > high) throw Exception(FormatS(message, text));
}
}  // namespace

void TForm1::BitBtn1Click(TObject*) {
    // Each value is stored as soon as it converts; a bad text stops here.
    ExitHour = StrToInt(hour->Text());
    ExitMinute = StrToInt(minute->Text());
    ExitMinutes = StrToInt(ExitTimer->Text());
    // Only the chosen mode's values must be reachable; the others are kept
    // as they are for when the user switches.
    if (RadioButton3->Checked()) {
        RequireWithin(ExitHour, 0, 23, hour->Text(), "'%s' は 0 から 23 までの時ではありません");
        RequireWithin(ExitMinute, 0, 59, minute->Text(), "'%s' は 0 から 59 までの分ではありません");
    } else {
        RequireWithin(ExitMinutes, 1, INT32_MAX, ExitTimer->Text(), "'%s' は 1 以上の分数ではありません");
    }
    RestMinutes = ExitMinutes;
    minute_mark::TakeFreshMark();
    Timer1->SetEnabled(true);
    personChose_ = true;
    reset->Enabled = true;
    Hide();
    sys::ShowWindow(Application->Handle(), win::SW_HIDE);
    TrayIconStep();
    PutTime->Caption = RadioButton3->Checked() ? EndTimeText(ExitHour, ExitMinute) : MinutesLeftText(RestMinutes);
}

void TForm1::resetClick(TObject*) {
    // Chosen while the question is open: the question goes, unanswered.
    Application->WithdrawMessageBox();
    // A request still under way is no longer ours: its answer goes untold.
    shutdownWanted_ = false;
    Timer1->SetEnabled(false);
    personChose_ = true;
    reset->Enabled = false;
    ExitMinutes = RestMinutes;
    ExitTimer->SetText(IntToStr(RestMinutes));
    Show();
}
