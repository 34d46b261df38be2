/*
 * Puts one draw question to the user and turns the choice into a draw message. The mode must be
 * set before the window is made, since OnInitDialog takes the caption and the button labels from
 * it. A button or the close mark arrives in OnButtonCommand, which stops the countdown, sends
 * through SendDrawChoice and closes the dialog.
 */
#include "window/DialogPeace.h"

#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/SingletonGameParas.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"

#include <string>

namespace {

constexpr const char* defaultQuestion = "您真的要和棋么？";
constexpr int buttonWidth = 58;
constexpr int buttonHeight = 21;
constexpr int buttonStep = 80;
constexpr COLORREF buttonHover = RGB(200, 200, 200);

} // namespace

CDialogPeace::CDialogPeace(CWnd* parent) : CSkinnedDialog(IDD, parent) {
    m_strTitle = "和棋请求";
    m_labelColour = RGB(2, 121, 212);
    SetText(defaultQuestion);
}

BOOL CDialogPeace::OnInitDialog() {
    CSkinnedDialog::OnInitDialog();
    CreateDialogFont();
    m_label.SetFont(&m_font);
    // The countdown shows from the first moment, not only after the first tick.
    const std::string shown = "[" + std::to_string(countdownLength) + "]" + m_strText;
    // With the default question the label opens as "[30]您真的要和棋么？".
    m_label.SetWindowText(shown.c_str());
    if (!m_bRequestMode) {
        SetWindowText("和棋应答");
    }
    const char* first = m_bRequestMode ? "确定" : "同意";
    const char* second = m_bRequestMode ? "取消" : "不同意";
    m_label.MoveWindow(0, 40, width, height);
    PlaceCentred(width, height);
    LoadSkinBitmaps();
    // Sharing the second button's id makes the mark a refusal in answer mode and a silent
    // withdrawal in request mode.
    AddCloseMark(secondCommand);

    CRect client;
    GetClientRect(&client);
    // 138 is the span of both buttons, one step of 80 plus a width of 58. In a client area 220
    // wide, left is 41 and the second button ends at 179, leaving 41 on the right too.
    const int left = (client.Width() - 138) / 2;
    const int top = client.Height() - 46;
    AddTextButton(CRect(left, top, left + buttonWidth, top + buttonHeight), firstCommand, first,
                  first, buttonHover);
    AddTextButton(
        CRect(left + buttonStep, top, left + buttonStep + buttonWidth, top + buttonHeight),
        secondCommand, second, second, buttonHover);
    return TRUE;
}

bool CDialogPeace::OnButtonCommand(WPARAM commandId) {
    if (commandId != firstCommand && commandId != secondCommand) {
        return false;
    }
    // Stopped first, so that the countdown cannot choose the second command after the user has
    // chosen.
    KillTimer(countdownTimerId);
    // Sent before CloseDialog, because a modeless object belongs to its window and its mode is
    // still needed here.
    SendDrawChoice(static_cast<int>(commandId));
    Default();
    CloseDialog();
    return true;
}

void CDialogPeace::SendDrawChoice(int buttonId) {
    if (buttonId != firstCommand && buttonId != secondCommand) {
        return;
    }
    if (m_bRequestMode && buttonId == secondCommand) {
        return; // the user withdrew his own offer before making it
    }
    DrawBody body;
    body.seat = CSingletonGameParas::getPlayerManager()->GetMySeat();
    body.round = CSingletonGameParas::getDiagram()->GetRound();
    // Only 8001 in answer mode gives 1. An offer carries 0 just as a refusal does, so the receiver
    // must tell them apart by the message type.
    body.agree = !m_bRequestMode && buttonId == firstCommand ? 1 : 0;
    MessageHeader header;
    InitMessageHeader(header);
    header.type = m_bRequestMode ? MSG_DRAW_OFFER : MSG_DRAW_ANSWER;
    header.length = static_cast<std::int32_t>(WireSize<DrawBody>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &body);
}
