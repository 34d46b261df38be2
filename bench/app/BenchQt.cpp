#include "BenchQt.h"

#include "platform/qt/paint/QtPainting.h"

#include <QGuiApplication>

#include <cstdlib>

void StartQtDrawing() {
    static QGuiApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
            qputenv("FONTCONFIG_FILE", JUNQI_FONTCONFIG_FILE);
        static int argc = 1;
        static char name[] = "bench_app";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
    InstallQtPainting();
}
