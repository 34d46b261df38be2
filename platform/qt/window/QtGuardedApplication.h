#pragma once
// The QApplication of the program and of the Qt window tests. Every event Qt delivers passes its
// notify, which is the Qt end of the layer's dispatch boundary (platform/base/DispatchGuard.h):
// an exception thrown by anything an event reaches (a widget, a hosted control's signal, a
// queued call, a Qt timer) is traced to the debug output and the event counts as not handled,
// so no exception unwinds through Qt's event dispatch. The one exception let through is the
// tests' WatchdogExpired, which only a manual clock can raise.

#include <QApplication>

class QtGuardedApplication final : public QApplication {
public:
    QtGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
