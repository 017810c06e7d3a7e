// The notice one minute before a shutdown nobody is asked about: whoever is
// still at the machine learns of it and how to call it off.
#include "schedule/ShutdownNotice.h"
#include "window/Form1.h"

void TForm1::ShutdownNoticeStep(bool oneMinuteLeft) {
    // Once for each coming of the moment: a clock-mode moment missed (the
    // system asleep through it) comes again a day later, and so does its
    // notice.
    if (!oneMinuteLeft) {
        shutdownNoticeGiven_ = false;
        return;
    }
    if (shutdownNoticeGiven_) return;
    shutdownNoticeGiven_ = true;
    // The question is itself the warning; a hidden icon means the user
    // asked for nothing to be seen.
    if (RadioButton1->Checked() || CheckBox1->Checked()) return;
    ShowIconNotice(ShutdownNoticeTitle(), ShutdownNoticeText());
}
