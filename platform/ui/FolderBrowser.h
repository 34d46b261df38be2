#pragma once
// The shell's folder browser, as the options dialog uses it: a title, file-system folders only,
// and a start folder selected as soon as the browser is ready. What shows it is a service, like
// the file dialogs: RunQtApplication installs the Qt one, tests script the answers
// (platform/testing/ScriptedFileDialogs.h); without either every browse is cancelled.

#include "platform/base/WinTypes.h"

#include <string>

struct FolderBrowseRequest {
    HWND owner;              // takes no input while the browser is up; 0 for the main window
    std::string title;       // GBK
    std::string startFolder; // GBK Windows path, empty for the browser's own choice
};

class IFolderBrowserService {
public:
    virtual ~IFolderBrowserService() = default;
    // Shows the browser inside a modal loop of the layer; true with the chosen folder (a GBK
    // Windows path, ending in a backslash only when it is a root), false when cancelled.
    virtual bool Run(const FolderBrowseRequest& request, std::string& gbkFolder) = 0;
};

// Installs a service (not owned; it must outlive its use). nullptr restores the default, which
// cancels.
void SetFolderBrowserService(IFolderBrowserService* service);
IFolderBrowserService* GetFolderBrowserService();

// Lets the user pick a folder. True with the folder in `gbkFolder`; false (and `gbkFolder`
// untouched) when the user cancels.
bool BrowseForFolder(HWND owner, const char* gbkTitle, const char* gbkStartFolder,
                     std::string& gbkFolder);
