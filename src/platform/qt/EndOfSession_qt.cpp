// The end of the session reaches the program as on Windows: the main form
// hears that the session ends, and the program ends through its exit steps.
#include "Application_qt.h"
#include "ExitSteps.h"
#include "Forms.h"
#include "desktop/SessionEnd_qt.h"

namespace qtbackend {

void WatchSessionEnd() {
    static SessionEndWatcher* watcher = new SessionEndWatcher(
        [](const QString&) {
            if (Application && Application->MainForm()) {
                TMessage message;
                message.Msg = win::WM_ENDSESSION;
                message.WParam = 1;
                Application->MainForm()->UserMessage(message);
            }
            Halt(0);  // before the form exists, or if nothing ended the program
        },
        QDBusConnection::systemBus(), DelayHolder{Program().name, Program().busyReason});
    (void)watcher;
}

}  // namespace qtbackend
