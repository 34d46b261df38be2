/*
 * Builds a two-button question and keeps the answer in m_nAccepted. Button commands, the close
 * mark and the expired countdown end in OnOK or OnCancel, which set the answer before the base
 * class closes the dialog, so it is ready when DoModal returns.
 */
#include "window/DialogVerify.h"

CDialogVerify::CDialogVerify(CWnd* parent) : CSkinnedDialog(IDD, parent) {
    m_strTitle = "确认提示";
    m_labelColour = RGB(6, 121, 212);
}

BOOL CDialogVerify::OnInitDialog() {
    CSkinnedDialog::OnInitDialog();
    CreateDialogFont();
    m_label.SetFont(&m_font);
    m_label.SetWindowText(m_strText.c_str());
    SetWindowText("确认窗口");
    m_label.MoveWindow(0, 40, width, height);
    PlaceCentred(width, height);
    m_strFirstCaption = "确定";
    m_strSecondCaption = "取消";
    LoadSkinBitmaps();
    AddCloseMark(refuseCommand);
    CRect client;
    GetClientRect(&client);
    // 138 is one button of 58 plus the 80 between left edges. A client 220 wide gives left = 41:
    // the buttons span 41 to 99 and 121 to 179, with 41 free on each side.
    const int left = (client.Width() - 138) / 2;
    const CRect first(left, client.Height() - 45, left + 58, client.Height() - 24);
    AddTextButton(first, acceptCommand, m_strFirstCaption.c_str(), m_strFirstCaption.c_str(),
                  RGB(200, 200, 200));
    CRect second = first;
    second.OffsetRect(80, 0);
    AddTextButton(second, refuseCommand, m_strSecondCaption.c_str(), m_strSecondCaption.c_str(),
                  RGB(200, 200, 200));
    m_nTicksLeft = ticksAllowed;
    SetTimer(refusalTimerId, 1000);
    return TRUE;
}

void CDialogVerify::OnOK() {
    m_nAccepted = 1;
    CSkinnedDialog::OnOK();
}

void CDialogVerify::OnCancel() {
    m_nAccepted = 0;
    CSkinnedDialog::OnCancel();
}

bool CDialogVerify::OnButtonCommand(WPARAM commandId) {
    switch (commandId) {
    case acceptCommand:
        OnOK();
        return true;
    case refuseCommand:
        OnCancel();
        return true;
    default:
        return false;
    }
}

void CDialogVerify::OnTimer(UINT_PTR id) {
    if (id != refusalTimerId) {
        CSkinnedDialog::OnTimer(id);
        return;
    }
    // The test is below zero, not at it: from 20, the twentieth tick gives 0 and the next one
    // refuses.
    if (--m_nTicksLeft < 0) {
        OnCancel();
    }
}
