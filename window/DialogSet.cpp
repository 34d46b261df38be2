/*
 * Copies the process-wide options into the controls when the dialog opens and back again in OnOK,
 * which then saves them and ends the dialog. The records' folder has no control to hold it:
 * OnCommand catches the browse button and OnBrowseFolder writes the choice straight to ManualPath.
 */
#include "window/DialogSet.h"

#include "app/GameOptions.h"
#include "model/ResumeManager.h"
#include "platform/base/Path.h"
#include "platform/files/Module.h"
#include "platform/ui/Button.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/window/Application.h"

CDialogSet::CDialogSet(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CDialogSet::OnInitDialog() {
    CDialog::OnInitDialog();
    // The three radio ids are consecutive, so SaveType 2 checks 362 + 2 - 1 = 363. A value outside
    // 1 to 3 checks none, and OnOK then keeps it unless the user picks one.
    if (SaveType >= 1 && SaveType <= 3) {
        CheckRadioButton(autoSaveRadio, noSaveRadio, autoSaveRadio + SaveType - 1);
    }
    CheckDlgButton(topmostCheck, ShowOnTop != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(soundCheck, SoundOn != 0 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDialogSet::OnOK() {
    UpdateData(TRUE);
    for (int radio = autoSaveRadio; radio <= noSaveRadio; ++radio) {
        if (IsDlgButtonChecked(radio) == BST_CHECKED) {
            SaveType = static_cast<std::int16_t>(radio - autoSaveRadio + 1);
            break;
        }
    }
    SoundOn = IsDlgButtonChecked(soundCheck) == BST_CHECKED ? 1 : 0;
    // The frame's z-order changes only when the option does.
    const bool onTop = IsDlgButtonChecked(topmostCheck) == BST_CHECKED;
    if (onTop != (ShowOnTop != 0)) {
        ShowOnTop = onTop ? 1 : 0;
        // The option is changed and saved even when there is no main window to move.
        if (CWnd* frame = AfxGetMainWnd()) {
            frame->SetWindowPos(onTop ? &CWnd::wndTopMost : &CWnd::wndNoTopMost, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        }
    }
    SaveGameOptions();
    CDialog::OnOK();
}

void CDialogSet::OnBrowseFolder() {
    const std::string start = !ManualPath.empty() ? ManualPath : GetModuleFolder();
    std::string picked;
    // Owned by this dialog, not the main window: the dialog's buttons stay out of reach until
    // the browser closes.
    if (!BrowseForFolder(GetSafeHwnd(), "棋谱保存位置", start.c_str(), picked)) {
        return;
    }
    if (!EndsWithGbkBackslash(picked)) {
        picked += '\\';
    }
    ManualPath = picked;
    SaveGameOptions();
}

BOOL CDialogSet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only a click opens the browser; the button's other notifications go to the base class.
    if (LOWORD(wParam) == browseButton && HIWORD(wParam) == BN_CLICKED) {
        OnBrowseFolder();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
