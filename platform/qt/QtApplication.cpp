#include "platform/qt/QtApplication.h"

#include "platform/Application.h"
#include "platform/WindowSystem.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtSocketControl.h"
#include "platform/qt/QtWindowBackend.h"
#include "platform/qt/paint/QtPainting.h"

#include <QApplication>

int RunQtApplication(int& argc, char** argv) {
    QApplication application(argc, argv);
    // The layer ends the program itself (the main window's end posts WM_QUIT).
    QApplication::setQuitOnLastWindowClosed(false);
    QtWindowBackend backend;
    InstallWindowBackend(&backend);
    QtSocketControl::Install();
    InstallQtPainting();
    const int code = AfxWinMain();
    // Windows still open lose their widgets now, while Qt is still there.
    for (HWND window : std::vector<HWND>(WindowSystem::TopLevels())) {
        if (CWnd* object = CWnd::FromHandle(window)) {
            object->DestroyWindow();
        }
    }
    SetMessageBoxService(nullptr);
    UninstallQtPainting();
    SetSocketControlFactory(nullptr);
    InstallWindowBackend(nullptr);
    return code;
}
