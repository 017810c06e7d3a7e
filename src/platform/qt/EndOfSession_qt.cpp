// The end of the session reaches the program as on Windows: the main form
// hears that the session ends, and the program ends through its exit steps.
#include "Application_qt.h"
#include "ExitSteps.h"
#include "Forms.h"
#include "desktop/SessionEnd_qt.h"
#include "desktop/SystemBusProbe_qt.h"
#include <chrono>
#include <QMetaObject>
#include <thread>

namespace qtbackend {

void WatchSessionEnd() {
    // The signals are ours at once; the system bus is reached on a thread of
    // its own, as a bus that never answers would otherwise hold up the start.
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
        QDBusConnection(QString()), DelayHolder{Program().name, Program().busyReason});
    // The watcher lives as long as the program.
    std::thread([] {
        // Asked again now and then: a bus that says nothing may wake later.
        while (!SystemBusAnswers(5000)) std::this_thread::sleep_for(std::chrono::seconds(10));
        QDBusConnection bus = QDBusConnection::systemBus();
        QMetaObject::invokeMethod(watcher, [bus] { watcher->UseSystemBus(bus); }, Qt::QueuedConnection);
    }).detach();
}

}  // namespace qtbackend
