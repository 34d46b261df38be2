/*
 * Thin forwards to Qt's socket control and event loop and to the standard steady clock, whose
 * readings mean something only as differences.
 */
#include "ConnectionBenchQt.h"

#include "platform/qt/net/QtSocketControl.h"

#include <QCoreApplication>

#include <chrono>

std::unique_ptr<ISocketControl> MakeQtSocketControl(ISocketControlEvents& events) {
    return std::make_unique<QtSocketControl>(events);
}

void ProcessQtEvents(int maxMs) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, maxMs);
}

double SteadyNowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
