// The end of the session reaches the program as on Windows: the main form
// hears that the session ends, and the program ends through its exit steps.
#include "Application_qt.h"
#include "ExitSteps.h"
#include "Forms.h"
#include "SessionEnd_qt.h"
#include <QTimer>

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
        QDBusConnection(QString()));
    // The signals at once; logind once the loop runs, while the window
    // manager maps the window: connecting to the system bus waits on it.
    QTimer::singleShot(0, watcher, [] { watcher->WatchSystemBus(QDBusConnection::systemBus()); });
}

}  // namespace qtbackend
