// The once-a-second tick: clock match or counted minutes, then the firing
// step with the question and the shutdown request.
#include "ExitSteps.h"
#include "schedule/MinuteMark.h"
#include "schedule/StatusText.h"
#include "services/Clock.h"
#include "services/Session.h"
#include "services/Window.h"
#include "window/Form1.h"
#include <cstdint>

namespace {
std::uint32_t MinuteMark = 0;
std::uint8_t MarkTaken = 0;

std::uint32_t MinuteCount() { return sys::GetTickCount() / 60000u; }
}  // namespace

void minute_mark::TakeFreshMark() { MarkTaken = 0; }

void TForm1::Timer1Timer(TObject*) {
    if (MarkTaken == 0) {
        MinuteMark = MinuteCount();
        MarkTaken = 1;
    }

    if (AutoStart) {
        // Started from Startup: the library showed the window once more.
        if (Visible()) {
            Hide();
            sys::ShowWindow(Application->Handle(), win::SW_HIDE);
        }
        Timer1->SetInterval(1000);
    }

    if (RadioButton3->Checked()) {
        sys::GetLocalTime(LocalNow);
        if (static_cast<std::int32_t>(LocalNow.wHour) == ExitHour &&
            static_cast<std::int32_t>(LocalNow.wMinute) == ExitMinute)
            RunFiringStep();
        return;
    }

    if (MinuteCount() == MinuteMark) return;
    // Arming starts a count at 1 or more and the firing at 0 ends it; below
    // the lowest value the count wraps as a 32-bit counter does, defined.
    RestMinutes = static_cast<std::int32_t>(static_cast<std::uint32_t>(RestMinutes) - 1u);
    PutTime->Caption = MinutesLeftText(RestMinutes);
    MinuteMark = MinuteCount();
    if (RestMinutes == 0) RunFiringStep();
}

void TForm1::RunFiringStep() {
    Timer1->SetEnabled(false);  // first, so no tick comes while the question is open

    // Nobody may be watching: the boxes of the firing come up over whatever
    // the user is doing, but leave the keyboard to the program in use, so
    // that no key typed there answers them.
    const unsigned inFront = win::MB_TOPMOST;
    if (RadioButton1->Checked()) {
        int answer = Application->MessageBox("Windowsを終了します\nよろしいですか？", Application->Title(),
                                             win::MB_YESNO | inFront);
        if (answer == win::IDNO) Halt(0);
        // Only Yes is consent: a box that failed, or that a re-set or the
        // program's end withdrew, asks for nothing.
        if (answer != win::IDYES || Application->Terminated()) return;
    }

    sys::Result shutdown = sys::ExitWindowsEx(win::EWX_SHUTDOWN, 0);
    if (!shutdown) {
        Application->MessageBox("Windowsを終了できませんでした。\n" + shutdown.reason, Application->Title(),
                                win::MB_OK | win::MB_ICONWARNING | inFront);
        // Without an icon (hidden by the option, or not taken by the system)
        // nothing would be left to re-set or quit with: the window comes
        // back instead, still fired, so the user can arm again or end the
        // program.
        if ((CheckBox1->Checked() || !trayIconShown_) && !Application->Terminated()) Show();
    }
}
