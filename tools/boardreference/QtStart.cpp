#include "QtStart.h"

#include "platform/qt/paint/QtPainting.h"

#include <QGuiApplication>

bool StartOffscreenPainting(int& argc, char** argv) {
    // The reference draws into memory only; it must not need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept until the process ends: the decoded pictures are Qt's.
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    if (application == nullptr)
        return false;
    InstallQtPainting();
    return true;
}
