#pragma once
// The program's open and save dialogs and its folder browser: a QFileDialog (Qt's own widget
// dialog, the same on every desktop and under the tests' offscreen platform) shown while a modal
// loop of the layer runs, so timers, posted messages and sockets keep being served under it. The
// owner (for the file dialogs, which the game opens without one, the main window) takes no input
// meanwhile, and the dialog is a transient window of it, kept above it (in the topmost band too
// when the owner is topmost). GBK Windows paths come in and go out; the POSIX paths exist only in
// here.
//
// The game's flags: OFN_FILEMUSTEXIST lets an open dialog choose only an existing file;
// OFN_OVERWRITEPROMPT makes a save dialog confirm an existing file through the layer's message
// boxes (so the question, too, runs inside the layer's loop), a No going back to the dialog;
// OFN_HIDEREADONLY needs nothing (there is no read-only box). The filter's "*.*" means every
// file, as on the system. RunQtApplication installs one for the program's life.

#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"

class QtFileDialogs final : public IFileDialogService, public IFolderBrowserService {
public:
    bool Run(const FileDialogRequest& request, std::string& path) override;
    bool Run(const FolderBrowseRequest& request, std::string& gbkFolder) override;
};
