// The message loop is Qt's; the class library's Terminate ends it.
#include "Backend.h"
#include "Forms.h"
#include "services/Process.h"
#include <QCoreApplication>
#include <QEventLoop>

namespace {
QEventLoop* running = nullptr;
}

void sys::RunMessageLoop(TApplication& application) {
    QEventLoop loop;
    running = &loop;
    // Anything else that ends Qt's loops (the session, a stray quit) does
    // not end the program: only Terminate does.
    while (!application.Terminated()) loop.exec();
    running = nullptr;
}

void sys::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void sys::WakeMessageLoop() {
    if (running) running->quit();
}

void sys::AwaitEndOfProcess() {
    // Here nothing ends the process for us once the session's end has been
    // handled: whoever told us (a signal, the session manager, logind's
    // delay) waits for our own exit.
    sys::EndProcess(0);
}
