#include "window/DialogInformation.h"

CDialogInformation::CDialogInformation(CWnd* parent) : CSkinnedDialog(IDD, parent) {
    m_strTitle = "提示";
    m_labelColour = RGB(2, 121, 212);
}

BOOL CDialogInformation::OnInitDialog() {
    CSkinnedDialog::OnInitDialog();
    CreateDialogFont();
    m_label.SetFont(&m_font);
    m_label.SetWindowText(m_strText.c_str());
    SetWindowText("提示");
    m_label.MoveWindow(0, 40, width, height);
    PlaceCentred(width, height);
    LoadSkinBitmaps();
    AddCloseMark();
    CRect client;
    GetClientRect(&client);
    const int left = (client.Width() - 58) / 2;
    AddTextButton(CRect(left, client.Height() - 45, left + 58, client.Height() - 24), closeCommand,
                  "关闭", "关闭窗口", RGB(200, 200, 200));
    return TRUE;
}

bool CDialogInformation::OnButtonCommand(WPARAM commandId) {
    // The close mark means what "关闭" means: a mark that only started a drag would leave the
    // user no way to close a notice but its button or the time-out.
    if (commandId != closeCommand && commandId != closeMarkCommand) {
        return false;
    }
    KillTimer(countdownTimerId);
    Default();
    CloseDialog();
    return true;
}
