#include "platform/qt/QtApplication.h"

#include "platform/qt/net/QtSocketControl.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/ui/QtMessageBoxes.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/window/Application.h"
#include "platform/window/WindowSystem.h"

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
