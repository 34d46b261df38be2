#pragma once
// CDialogSet: the options dialog (template 365, "选项"), an ordinary modal dialog with a caption.
// It edits the process-wide options of app/GameOptions.h: sounds, keeping the main frame on top,
// what to do with records at the end of a round, and the records' folder (ManualPath). "确定"
// applies them and rewrites chnGame.ini; "取消" applies nothing, but a folder picked with
// "保存到文件夹" is stored and saved at once.
//
// Shown only modally, on an object on the caller's stack. The folder browser it opens is owned
// by the dialog, so the dialog's own buttons take no input while the browser is up.

#include "platform/ui/Dialog.h"

#include <string>

class CDialogSet : public CDialog {
public:
    enum { IDD = 365 };
    // Callers pass no parent.
    explicit CDialogSet(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Button 359: the folder browser, starting at ManualPath or the executable's folder.
    void OnBrowseFolder();

    static constexpr int soundCheck = 360;
    static constexpr int topmostCheck = 361;
    static constexpr int autoSaveRadio = 362;
    static constexpr int askSaveRadio = 363;
    static constexpr int noSaveRadio = 364;
    static constexpr int browseButton = 359;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
