#include "platform/qt/ui/QtFileDialogs.h"

#include "platform/base/Gbk.h"
#include "platform/base/Path.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace {

QString FromGbk(const std::string& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

QString PosixFromWindows(const std::string& gbkPath) {
    return QString::fromStdString(PosixPathFromWindows(gbkPath));
}

std::string WindowsFromPosix(const QString& posixPath) {
    return WindowsPathFromPosix(posixPath.toStdString());
}

// Qt reads a filter's patterns from the parentheses that end its text, so the label's own
// parentheses (which only describe) give way to the real patterns; "*.*" is every file.
QStringList NameFilters(const std::string& gbkFilter) {
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (const FileFilterEntry& entry : ParseFileFilter(gbkFilter)) {
        QStringList patterns;
        for (const std::string& pattern : entry.patterns) {
            patterns << (pattern == "*.*" ? QStringLiteral("*") : FromGbk(pattern));
        }
        QString label = FromGbk(entry.label);
        label.remove(trailingPatterns);
        filters << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

// The owner's top-level window: the dialog is a transient window of its widget, so it stays
// above it, and the window takes no input while the dialog is up. Without an owner, the main
// window.
CWnd* TopOwner(HWND owner) {
    CWnd* ownerWindow = CWnd::FromHandle(owner);
    if (ownerWindow == nullptr) {
        ownerWindow = AfxGetMainWnd();
    }
    return ownerWindow != nullptr ? ownerWindow->GetTopLevelParent() : nullptr;
}

// A dialog made for one request. Its parent, the owner's widget, deletes it when the owner is
// destroyed under it; the guard sees that.
class OwnedDialog {
public:
    explicit OwnedDialog(HWND owner)
        : m_top(TopOwner(owner) != nullptr ? TopOwner(owner)->GetSafeHwnd() : 0),
          m_dialog(new QFileDialog(QtWindowBackend::WidgetOf(m_top))) {
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    ~OwnedDialog() { delete m_dialog.data(); }

    QFileDialog* operator->() const { return m_dialog.data(); }
    // False once the owner's destruction took the dialog with it.
    explicit operator bool() const { return m_dialog != nullptr; }

    // Runs the dialog inside a modal loop of the layer with the owner disabled. Returns the
    // dialog's result, or -1 when the loop ended otherwise (the program quits, the owner is
    // destroyed and the dialog with it).
    int Run() {
        if (m_dialog == nullptr) {
            return -1;
        }
        CWnd* top = CWnd::FromHandle(m_top);
        const bool disabled = top != nullptr && top->EnableWindow(FALSE) == FALSE;
        ModalLoop loop;
        const QMetaObject::Connection destroyed =
            QObject::connect(m_dialog.data(), &QObject::destroyed, [&] { loop.End(-1); });
        const QMetaObject::Connection finished = QObject::connect(
            m_dialog.data(), &QDialog::finished, [&](int result) { loop.End(result); });
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setWindowFlag(Qt::WindowStaysOnTopHint,
                                top != nullptr && (top->GetExStyle() & WS_EX_TOPMOST) != 0);
        m_dialog->open();
        const int result = loop.Run();
        if (m_dialog != nullptr) {
            QObject::disconnect(destroyed);
            QObject::disconnect(finished);
            m_dialog->hide();
        }
        if (CWnd* stillThere = CWnd::FromHandle(m_top); disabled && stillThere != nullptr) {
            stillThere->EnableWindow(TRUE);
        }
        return m_dialog != nullptr ? result : -1;
    }

private:
    HWND m_top;
    QPointer<QFileDialog> m_dialog;
};

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

} // namespace

bool QtFileDialogs::Run(const FileDialogRequest& request, std::string& path) {
    OwnedDialog dialog(0); // the game opens its file dialogs without an owner
    dialog->setOption(QFileDialog::DontConfirmOverwrite); // asked below, in the layer's loop
    dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST) != 0
                            ? QFileDialog::ExistingFile
                            : QFileDialog::AnyFile);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
    }
    if (!request.initialFolder.empty()) {
        dialog->setDirectory(PosixFromWindows(request.initialFolder));
    }
    // A wildcard name ("*.jqrd") only restates the filter; the name box starts empty then.
    if (!request.fileName.empty() && !HasWildcard(request.fileName)) {
        dialog->selectFile(PosixFromWindows(request.fileName));
    }
    while (dialog.Run() == QDialog::Accepted) {
        const QStringList files = dialog->selectedFiles();
        if (files.isEmpty()) {
            return false;
        }
        std::string chosen = WindowsFromPosix(files.first());
        if (!request.open) {
            chosen = WithDefaultExtension(chosen, request.defaultExtension);
        }
        const QFileInfo file(PosixFromWindows(chosen));
        if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) != 0 && file.exists()) {
            const QString question =
                QCoreApplication::translate("QFileDialog",
                                            "%1 already exists.\nDo you want to replace it?")
                    .arg(file.fileName());
            if (GetMessageBoxService().Show(0, Utf8ToGbk(question.toStdString()),
                                            Utf8ToGbk(dialog->windowTitle().toStdString()),
                                            MB_YESNO | MB_ICONWARNING) != IDYES) {
                if (dialog) {
                    dialog->selectFile(file.filePath());
                }
                continue;
            }
        }
        path = std::move(chosen);
        return true;
    }
    return false;
}

bool QtFileDialogs::Run(const FolderBrowseRequest& request, std::string& gbkFolder) {
    OwnedDialog dialog(request.owner);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setWindowTitle(FromGbk(request.title));
    // The browser opens on the start folder, which is what it chooses unless the user moves.
    if (!request.startFolder.empty()) {
        dialog->setDirectory(PosixFromWindows(request.startFolder));
    }
    if (dialog.Run() != QDialog::Accepted) {
        return false;
    }
    const QStringList folders = dialog->selectedFiles();
    if (folders.isEmpty()) {
        return false;
    }
    gbkFolder = WindowsFromPosix(QDir::cleanPath(folders.first()));
    return true;
}
