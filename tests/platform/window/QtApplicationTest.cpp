// The program's start on Qt: inside RunQtApplication the application object finds every service
// of the layer served by its Qt implementation, a question is really asked (not answered by the
// fallback), and after the start returns every service is gone again.
#include "platform/qt/QtApplication.h"
#include "platform/net/SocketControl.h"
#include "platform/qt/net/QtSocketControl.h"
#include "platform/qt/paint/QtImageDecoder.h"
#include "platform/qt/paint/QtTextRenderer.h"
#include "platform/qt/ui/QtFileDialogs.h"
#include "platform/qt/ui/QtMessageBoxes.h"
#include "platform/qt/window/QtGuardedApplication.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct NoEvents : ISocketControlEvents {
    void OnSockConnect(std::int16_t) override {}
    void OnSockReceive(const BYTE*, std::int32_t) override {}
};

// Looks at the services from inside the running program, then ends it from InitInstance.
class ServiceProbe : public CWinApp {
public:
    bool guardedApplication = false;
    const IWindowBackend* backend = nullptr;
    const IMessageBoxService* messageBoxes = nullptr;
    const IFileDialogService* fileDialogs = nullptr;
    const IFolderBrowserService* folderBrowser = nullptr;
    bool qtSocketControl = false;
    const TextRenderer* textRenderer = nullptr;
    const ImageDecoder* imageDecoder = nullptr;
    int answer = 0;

    BOOL InitInstance() override {
        guardedApplication =
            dynamic_cast<QtGuardedApplication*>(QCoreApplication::instance()) != nullptr;
        backend = dynamic_cast<QtWindowBackend*>(&GetWindowBackend());
        messageBoxes = dynamic_cast<QtMessageBoxes*>(&GetMessageBoxService());
        fileDialogs = dynamic_cast<QtFileDialogs*>(GetFileDialogService());
        folderBrowser = dynamic_cast<QtFileDialogs*>(GetFolderBrowserService());
        NoEvents events;
        qtSocketControl = dynamic_cast<QtSocketControl*>(CreateSocketControl(events).get());
        textRenderer = dynamic_cast<QtTextRenderer*>(GetTextRenderer());
        imageDecoder = dynamic_cast<QtImageDecoder*>(GetImageDecoder());

        // The user answers Yes in the Qt box; the watchdog ends the loop (as a No) if no box
        // ever shows.
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    box->button(QMessageBox::Yes)->click();
                }
            }
        });
        clicker.start(10);
        QTimer::singleShot(30000, [] { PostQuitMessage(99); });
        answer = AfxMessageBox("deploy?", MB_YESNO | MB_ICONQUESTION);
        return FALSE;
    }
    int ExitInstance() override { return 23; }
};

TEST(QtApplication, TheStartInstallsEveryQtServiceAndRemovesThemAtTheEnd) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef JUNQI_FONTCONFIG_FILE
    setenv("FONTCONFIG_FILE", JUNQI_FONTCONFIG_FILE, 0);
#endif
    ServiceProbe probe;
    static char name[] = "qt_application_tests";
    char* argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(RunQtApplication(argc, argv), 23);

    EXPECT_TRUE(probe.guardedApplication);
    ASSERT_NE(probe.backend, nullptr);
    ASSERT_NE(probe.messageBoxes, nullptr);
    EXPECT_NE(probe.fileDialogs, nullptr);
    EXPECT_NE(probe.folderBrowser, nullptr);
    EXPECT_TRUE(probe.qtSocketControl);
    ASSERT_NE(probe.textRenderer, nullptr);
    ASSERT_NE(probe.imageDecoder, nullptr);
    EXPECT_EQ(probe.answer, IDYES);

    EXPECT_NE(&GetWindowBackend(), probe.backend);
    EXPECT_NE(&GetMessageBoxService(), probe.messageBoxes);
    EXPECT_EQ(GetFileDialogService(), nullptr);
    EXPECT_EQ(GetFolderBrowserService(), nullptr);
    NoEvents events;
    EXPECT_EQ(CreateSocketControl(events), nullptr);
    EXPECT_EQ(GetTextRenderer(), nullptr);
    EXPECT_EQ(GetImageDecoder(), nullptr);
}

} // namespace
