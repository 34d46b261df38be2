/*
 * Runs Qt's event delivery inside CallGuarded; `handled` starts as false and stays so when an
 * exception cuts the delivery short.
 */
#include "platform/qt/window/QtGuardedApplication.h"

#include "platform/base/DispatchGuard.h"

QtGuardedApplication::QtGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QtGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    CallGuarded("Qt event", [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
