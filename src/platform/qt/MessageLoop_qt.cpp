// The message loop is Qt's; the class library's Terminate ends it.
#include "Backend.h"
#include "Forms.h"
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
