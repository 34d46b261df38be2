#pragma once
// CFileDialog: the common open and save dialogs. What shows them is a service: the program's
// start on Qt (RunQtApplication, platform/qt/QtApplication.h) installs the Qt dialogs for the
// program's life, tests script the answers (platform/testing/ScriptedFileDialogs.h). Without
// either, every dialog is cancelled.
//
// Paths in and out are Windows-style GBK paths; a service converts them to POSIX paths only
// inside itself. The dialog opens in the folder given with SetInitialFolder, so no caller has to
// change the process's current directory for it.

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

// Flags the game passes. OFN_HIDEREADONLY hides the "open as read-only" box, which the Qt
// dialogs never show.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002; // save: an existing file is confirmed first
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000; // open: only an existing file can be chosen

struct FileDialogRequest {
    bool open;                    // an open dialog, else a save dialog
    std::string defaultExtension; // GBK, without the dot
    std::string fileName;         // the name the dialog starts with; a wildcard name only filters
    DWORD flags;
    std::string filter;        // "label|pattern|label|pattern||"
    std::string initialFolder; // GBK; the folder the dialog opens in, empty for its own choice
};

// One entry of a filter: its label and its patterns (a filter's pattern "*.bmp;*.png" holds two).
struct FileFilterEntry {
    std::string label;
    std::vector<std::string> patterns;

    bool operator==(const FileFilterEntry&) const = default;
};

// Splits a filter of the "label|pattern|...||" form. Reading stops at the first empty label or
// pattern (the "||" that ends the filter) or at the end of the text; a label without its
// pattern is dropped.
std::vector<FileFilterEntry> ParseFileFilter(std::string_view gbkFilter);

// The default-extension rule of a save dialog: `extension` (without the dot) is appended when
// the path's file name has no extension of its own; an empty extension changes nothing.
std::string WithDefaultExtension(std::string_view gbkPath, std::string_view extension);

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // Shows the dialog (inside a modal loop of the layer, the main window taking no input
    // meanwhile) and returns true with the chosen GBK path, or false when cancelled. For a save
    // dialog the path returned already carries the default extension.
    virtual bool Run(const FileDialogRequest& request, std::string& path) = 0;
};

// Installs a service (not owned; it must outlive its use). nullptr restores the default, which
// cancels.
void SetFileDialogService(IFileDialogService* service);
IFileDialogService* GetFileDialogService();

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr,
                const char* fileName = nullptr, DWORD flags = OFN_HIDEREADONLY,
                const char* filter = nullptr);

    // The folder the dialog opens in (GBK), in place of changing the current directory.
    void SetInitialFolder(const char* gbkFolder) {
        m_request.initialFolder = gbkFolder ? gbkFolder : "";
    }

    // IDOK with a path, or IDCANCEL. A save dialog's path ends in the default extension when
    // the user typed none.
    int DoModal();
    const std::string& GetPathName() const { return m_path; }

private:
    FileDialogRequest m_request;
    std::string m_path;
};
