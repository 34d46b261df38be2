// The Qt open and save dialogs and the folder browser, offscreen: the user's steps are scripted
// as WhenIdle steps of the layer's modal loop, which keeps serving the frame's timer under them.
#include "platform/qt/ui/QtFileDialogs.h"
#include "platform/base/Gbk.h"
#include "platform/base/Path.h"
#include "platform/base/Rect.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/ui/QtMessageBoxes.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "platform/window/Wnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The dialog's own accept, as its Open or Save button calls it.
void Accept(QFileDialog& dialog) {
    // QFileDialog declares accept as protected, but it is public in QDialog. The call is virtual,
    // so it still runs the file dialog's own checks.
    static_cast<QDialog&>(dialog).accept();
}

// The user types a name into the dialog's name box and presses its Open or Save button.
void TypeAndAccept(QFileDialog& dialog, const QString& name) {
    // This is the object name inside Qt's own dialog; a native system dialog would have no such
    // child to find.
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameBox, nullptr);
    nameBox->setText(name);
    Accept(dialog);
}

// Searches by type and visibility. While the overwrite question is up, the file dialog beneath it
// is visible as well, so the type is what tells the two apart.
template <class Dialog> Dialog* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A frame as the main window, with a one-second timer, and the Qt services installed; the
// folder holds a layout folder with a GBK name, one layout in it and one sub-folder.
class QtFileDialogsTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the application object, the services and the frame,
    // and is destroyed after them.
    QtWindowHarness harness;
    CWinApp app;
    QtFileDialogs dialogs;
    QtMessageBoxes boxes;
    QTemporaryDir root;
    QString layouts;
    std::string gbkLayouts; // the layout folder as the game names it, with a final backslash
    int ticks = 0;

    class Frame : public CWnd {
    public:
        // Must be set before the timer starts, since OnTimer writes through it without a check.
        int* ticks = nullptr;

    protected:
        void OnTimer(UINT_PTR) override { ++*ticks; }
    } frame;

    void SetUp() override {
        // One object serves both the file dialogs and the folder browser, so it is registered
        // twice.
        SetFileDialogService(&dialogs);
        SetFolderBrowserService(&dialogs);
        SetMessageBoxService(&boxes);
        layouts = QDir(root.path()).filePath(QString::fromUtf8("经典布局"));
        // Creates the layout folder and its sub-folder in one call, since mkpath makes the missing
        // parents too.
        ASSERT_TRUE(QDir().mkpath(QDir(layouts).filePath(QString::fromUtf8("存档"))));
        // An empty file is enough, as only its name and existence count; it is closed when SetUp
        // returns.
        QFile old(QDir(layouts).filePath(QString::fromUtf8("旧局.jqrd")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The layer's callers use GBK paths with backslashes. The final one lets the tests build
        // the expected paths by simply adding a file name.
        gbkLayouts = WindowsPathFromPosix(layouts.toStdString()) + "\\";
        frame.ticks = &ticks;
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                   nullptr, 0));
        // The file dialogs below are given no owner, so this is what makes the frame their parent.
        app.m_pMainWnd = &frame;
        frame.SetTimer(1, 1000);
    }
    void TearDown() override {
        // The frame and the services are members that die after TearDown, so the global pointers
        // to them are cleared first.
        app.m_pMainWnd = nullptr;
        SetMessageBoxService(nullptr);
        SetFolderBrowserService(nullptr);
        SetFileDialogService(nullptr);
    }

    // What the user does in the next dialog, after a second has passed under it.
    template <class Dialog> void Then(std::function<void(Dialog&)> step) {
        // Each call queues two steps: the clock moves on by one second, which makes the frame's
        // timer due, and then the user acts. Call it before the dialog is opened, because DoModal
        // does not return until a step has closed the dialog.
        harness.WhenIdle([this] { harness.Clock().AdvanceMs(1000); });
        // The step is captured by value, since it runs long after this function has returned.
        harness.WhenIdle([this, step] {
            Dialog* dialog = Shown<Dialog>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(frame.IsWindowEnabled()) << "the main window takes no input meanwhile";
            step(*dialog);
        });
    }
};

// The steps run in the order they are queued: the existing name is typed, the question is answered
// with No, and a new name is typed into the same dialog.
TEST_F(QtFileDialogsTest, SaveStartsInTheFolderConfirmsAnExistingFileAndAddsTheExtension) {
    QStringList filters;
    QString folderShown;
    QString question;
    Then<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        folderShown = dialog.directory().absolutePath();
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.parentWidget(), QtWindowBackend::WidgetOf(frame.GetSafeHwnd()))
            << "a transient window of the main window, kept above it";
        TypeAndAccept(dialog, QString::fromUtf8("旧局")); // without its extension
    });
    Then<QMessageBox>([&](QMessageBox& box) {
        question = box.text();
        // No leaves the save dialog open, so the next step finds it again and DoModal has not yet
        // returned.
        box.button(QMessageBox::No)->click();
    });
    Then<QFileDialog>(
        [&](QFileDialog& dialog) { TypeAndAccept(dialog, QString::fromUtf8("新局")); });
    // The default extension is added before the check for an existing file. The typed 旧局 becomes
    // 旧局.jqrd, which exists, and therefore the question appears.
    CFileDialog save(FALSE, "jqrd", "*.jqrd", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     Utf8ToGbk("布局文件 (*.jqrd)|*.jqrd|所有文件 (*.*)|*.*||").c_str());
    save.SetInitialFolder(gbkLayouts.c_str());
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), gbkLayouts + Utf8ToGbk("新局.jqrd"));
    EXPECT_EQ(folderShown, layouts);
    // The filter string alternates labels and patterns. The Windows pattern *.* becomes Qt's *,
    // because in Qt *.* would leave out names without a dot.
    EXPECT_EQ(filters, (QStringList{QString::fromUtf8("布局文件 (*.jqrd)"),
                                    QString::fromUtf8("所有文件 (*)")}));
    EXPECT_TRUE(question.contains(QString::fromUtf8("旧局.jqrd"))) << question.toStdString();
    // Three steps advanced the clock by 1000 ms each, and the timer's period is 1000 ms.
    EXPECT_EQ(ticks, 3) << "the frame's timer ran under both dialogs and the question";
    EXPECT_TRUE(frame.IsWindowEnabled());
    // A step left over would mean that an expected dialog did not come up.
    EXPECT_EQ(harness.PendingIdleSteps(), 0u);
}

TEST_F(QtFileDialogsTest, OpenChoosesOnlyExistingFilesAndACancelGivesNoPath) {
    // Starts with a value different from the expected one, so ExistingFile can only have come from
    // the dialog.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    Then<QFileDialog>([&](QFileDialog& dialog) {
        mode = dialog.fileMode();
        TypeAndAccept(dialog, QString::fromUtf8("旧局.jqrd"));
    });
    // Queued now for the second DoModal below, as the first dialog uses up only its own steps.
    Then<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     Utf8ToGbk("布局文件 (*.jqrd)|*.jqrd|所有文件 (*.*)|*.*||").c_str());
    open.SetInitialFolder(gbkLayouts.c_str());
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), gbkLayouts + Utf8ToGbk("旧局.jqrd"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    // The same object is shown again, so the empty path checked next proves that a cancel also
    // drops the path chosen before.
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName(), "");
    EXPECT_TRUE(frame.IsWindowEnabled());
}

TEST_F(QtFileDialogsTest, TheFolderBrowserShowsItsTitleStartsInItsFolderAndGivesTheChoice) {
    QString title;
    QString folderShown;
    Then<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        folderShown = dialog.directory().absolutePath();
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        Accept(dialog); // the start folder itself
    });
    Then<QFileDialog>([&](QFileDialog& dialog) {
        // Changing the directory plays the part of the user walking into the sub-folder before
        // accepting.
        dialog.setDirectory(QDir(layouts).filePath(QString::fromUtf8("存档")));
        Accept(dialog);
    });
    Then<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // The title goes in as GBK and is compared with the Unicode title of the window, which covers
    // the conversion as well.
    const std::string gbkTitle = Utf8ToGbk("棋谱保存位置");
    std::string folder;
    ASSERT_TRUE(BrowseForFolder(frame.GetSafeHwnd(), gbkTitle.c_str(), gbkLayouts.c_str(), folder));
    EXPECT_EQ(folder + "\\", gbkLayouts) << "a folder comes back without its final backslash";
    EXPECT_EQ(title, QString::fromUtf8("棋谱保存位置"));
    EXPECT_EQ(folderShown, layouts);
    // The start folder is passed again, so the result differs from the first one only through the
    // user's step.
    ASSERT_TRUE(BrowseForFolder(frame.GetSafeHwnd(), gbkTitle.c_str(), gbkLayouts.c_str(), folder));
    EXPECT_EQ(folder, gbkLayouts + Utf8ToGbk("存档"));
    EXPECT_FALSE(
        BrowseForFolder(frame.GetSafeHwnd(), gbkTitle.c_str(), gbkLayouts.c_str(), folder));
    EXPECT_EQ(folder, gbkLayouts + Utf8ToGbk("存档")) << "a cancel leaves it";
    EXPECT_TRUE(frame.IsWindowEnabled());
}

} // namespace
