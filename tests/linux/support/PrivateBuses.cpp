/*
 * Gives the tests their two bus connections and a way to wait while Qt events are still handled.
 * The guard has to run before the first connection, which takes its address from the same
 * environment variables. Waiting and the name check are used together to await a service that
 * comes or goes.
 */
#include "PrivateBuses.h"
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace testbus {

void RequirePrivateBuses() {
    for (const char* name : {"DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"}) {
        QByteArray address = qgetenv(name);
        if (address.isEmpty() || address.contains("/run/dbus/system_bus_socket") || address.contains("/run/user/")) {
            std::fprintf(stderr, "%s must name a private bus: run this test through tests/linux/with-private-buses.sh\n",
                         name);
            std::exit(2);
        }
    }
}

QDBusConnection SystemBus() {
    // Connected on the first call and kept for the process, so a later change of the variable has
    // no effect.
    static QDBusConnection bus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"),
                                                               "velmora-test-system");
    return bus;
}

QDBusConnection SessionBus() {
    static QDBusConnection bus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                               "velmora-test-session");
    return bus;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that is never true makes a plain pause
        // with events handled.
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool HasOwner(const QDBusConnection& bus, const QString& name) {
    // Without a connection there is no interface, and a failed query also gives false.
    return bus.interface() && bus.interface()->isServiceRegistered(name).value();
}

QString ScriptDir() { return QStringLiteral(VELMORA_LINUX_TEST_SCRIPTS); }

}  // namespace testbus
