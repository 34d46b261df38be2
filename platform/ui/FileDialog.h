#pragma once
// CFileDialog: the common open and save dialogs. What shows them is a service: the window
// system installs the real one, tests script the answers (platform/testing/ScriptedFileDialogs.h).
// Without either, every dialog is cancelled.

#include "platform/base/WinTypes.h"

#include <string>

constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct FileDialogRequest {
    bool open;                    // an open dialog, else a save dialog
    std::string defaultExtension; // GBK, without the dot
    std::string fileName;         // the name the dialog starts with
    DWORD flags;
    std::string filter;        // "label|pattern|label|pattern||"
    std::string initialFolder; // GBK; the folder the dialog opens in, empty for its own choice
};

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // True and the chosen GBK path, or false when cancelled.
    virtual bool Run(const FileDialogRequest& request, std::string& path) = 0;
};

// Installs a service (not owned). nullptr restores the default, which cancels.
void SetFileDialogService(IFileDialogService* service);

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr,
                const char* fileName = nullptr, DWORD flags = OFN_HIDEREADONLY,
                const char* filter = nullptr);

    // The folder the dialog opens in (GBK), in place of changing the current directory.
    void SetInitialFolder(const char* gbkFolder) {
        m_request.initialFolder = gbkFolder ? gbkFolder : "";
    }

    // IDOK with a path, or IDCANCEL.
    int DoModal();
    const std::string& GetPathName() const { return m_path; }

private:
    FileDialogRequest m_request;
    std::string m_path;
};
