#pragma once
// The message boxes of the program: a QMessageBox shown while a modal loop of the layer runs, so
// timers, posted messages and sockets keep being served under the box. The owner window (or,
// without one, the main window) takes no input while the box is up, and the box is a transient
// window of the owner's top-level window, kept above it (in the topmost band too when the owner
// is topmost). RunQtApplication (platform/qt/QtApplication.h) installs one for the program's
// life; the Qt window tests install their own. Texts arrive as GBK and are converted here.

#include "platform/ui/MessageBox.h"

class QtMessageBoxes final : public IMessageBoxService {
public:
    int Show(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
};
