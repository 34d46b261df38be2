#include "platform/qt/QtApplication.h"

#include "platform/net/SocketControl.h"
#include "platform/qt/net/QtSocketControl.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/ui/QtFileDialogs.h"
#include "platform/qt/ui/QtMenus.h"
#include "platform/qt/ui/QtMessageBoxes.h"
#include "platform/qt/window/QtGuardedApplication.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "platform/window/WindowSystem.h"

namespace {

// Every Qt service of the layer, installed for the life of the object; removed in the reverse
// order, so nothing installed later still refers to something removed earlier.
class QtServices {
public:
    QtServices() {
        InstallWindowBackend(&m_backend);
        SetMessageBoxService(&m_messageBoxes);
        SetFileDialogService(&m_fileDialogs);
        SetFolderBrowserService(&m_fileDialogs);
        SetMenuService(&m_menus);
        QtSocketControl::Install();
        InstallQtPainting();
    }
    QtServices(const QtServices&) = delete;
    QtServices& operator=(const QtServices&) = delete;
    ~QtServices() {
        // Windows still open lose their widgets now, while the backend is still there.
        for (HWND window : std::vector<HWND>(WindowSystem::TopLevels())) {
            if (CWnd* object = CWnd::FromHandle(window)) {
                object->DestroyWindow();
            }
        }
        UninstallQtPainting();
        SetSocketControlFactory(nullptr);
        SetMenuService(nullptr);
        SetFolderBrowserService(nullptr);
        SetFileDialogService(nullptr);
        SetMessageBoxService(nullptr);
        InstallWindowBackend(nullptr);
    }

    QtWindowBackend& Backend() { return m_backend; }

private:
    QtWindowBackend m_backend;
    QtMessageBoxes m_messageBoxes;
    QtFileDialogs m_fileDialogs;
    QtMenus m_menus;
};

} // namespace

int RunQtApplication(int& argc, char** argv, QtBackendExtension extension) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtGuardedApplication application(argc, argv);
    // The layer ends the program itself (the main window's end posts WM_QUIT).
    QApplication::setQuitOnLastWindowClosed(false);
    QtServices services;
    if (extension != nullptr) {
        extension(services.Backend());
    }
    return AfxWinMain();
}
