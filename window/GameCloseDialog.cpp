/*
 * Builds the leave dialog in one of two layouts and turns the pressed button, or the time-out,
 * into at most one message. OnInitDialog reads the shared game state once to choose the width and
 * the buttons. A press goes through OnButtonCommand, which stops the countdown, lets
 * SendQuitChoice send and then closes; an expired countdown reaches SendQuitChoice as cancel.
 * SendQuitChoice reads the state and the player records again, so it acts on the situation at the
 * moment of the choice.
 */
#include "window/GameCloseDialog.h"

#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/window/Application.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "window/MainFrame.h"

#include <cstdio>

namespace {

constexpr const char* defaultPrompt = "您真的要结束本局游戏么？";
constexpr int buttonWidth = 58;
constexpr int buttonHeight = 21;
constexpr int slotStep = 70;
constexpr COLORREF cancelHover = RGB(200, 20, 14);
// The bitmap button's own hover colour.
constexpr COLORREF defaultHover = RGB(200, 20, 20);
constexpr UINT forcedLeaveDisabledBitmap = 2029;

// Type and length are written after InitMessageHeader so that they stand. The length is the wire
// size of the body alone; the header is not counted.
template <class Body> void Send(std::int16_t type, const Body& body) {
    MessageHeader header;
    InitMessageHeader(header);
    header.type = type;
    header.length = static_cast<std::int32_t>(WireSize<Body>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &body);
}

void SendUserLeave(const PlayerRecord& me) {
    UserLeaveBody body;
    body.userId = static_cast<std::int32_t>(me.id);
    body.seatno = me.seatno;
    body.watchno = me.watchno;
    body.zero = 0;
    Send(MSG_USER_LEAVE, body);
}

void SendUserStatus(std::int16_t type, const PlayerRecord& me, std::int16_t seat,
                    std::int16_t value) {
    UserStatusBody body;
    body.userId = static_cast<std::int32_t>(me.id);
    body.first = seat;
    body.second = value;
    Send(type, body);
}

void EndGame() {
    // The cast gives null both without a main window and with one of another class; then nothing
    // is ended.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
        frame->EndGame();
    }
}

} // namespace

CGameCloseDialog::CGameCloseDialog(CWnd* parent) : CSkinnedDialog(IDD, parent) {
    m_strTitle = "关 闭";
    m_labelColour = RGB(6, 121, 212);
}

int CGameCloseDialog::RequestSlots() {
    return GameState == 2 && PlayerRole == ROLE_PLAYER && Reconnecting == 0 && LocalMode == 0 ? 3
                                                                                              : 2;
}

BOOL CGameCloseDialog::OnInitDialog() {
    CSkinnedDialog::OnInitDialog();
    CreateDialogFont();
    m_label.SetFont(&m_font);
    if (m_strText.empty()) {
        SetText(defaultPrompt);
    }
    m_label.SetWindowText(m_strText.c_str());
    // Asked once, so that width, button positions and captions agree even if the state changes
    // meanwhile: 3 slots make the dialog 270 wide, 2 make it 200.
    const int slots = RequestSlots();
    const int width = WidthFor(slots);
    m_label.MoveWindow(0, 40, width, height);
    PlaceCentred(width, height);
    LoadSkinBitmaps();
    AddCloseMark(cancelCommand);

    CRect client;
    GetClientRect(&client);
    CBitmapViewer* last = nullptr;
    if (m_bRequestMode) {
        SetWindowText("退出");
        // The 12 gives back the gap after the last button (70 - 58). For three slots in a client
        // 270 wide, left is (270 - 210 + 12) / 2 = 36 and the last button ends at 234, which
        // leaves 36 on the right as well.
        const int left = (client.Width() - slotStep * slots + 12) / 2;
        auto slot = [&](int index) {
            return CRect(left + slotStep * index, 65, left + slotStep * index + buttonWidth, 86);
        };
        const bool threeSlots = slots == 3;
        CBitmapViewer* force = AddTextButton(slot(0), forceCommand, threeSlots ? "强退" : "退出",
                                             threeSlots ? "强行退出" : "正常退出", defaultHover);
        if (force != nullptr) {
            force->SetDisabledImage(forcedLeaveDisabledBitmap);
        }
        CBitmapViewer* request =
            AddTextButton(slot(1), requestCommand, "请求退出", "请求退出", defaultHover);
        // With two slots cancel takes slot 1, so the request button made there is hidden.
        if (request != nullptr && !threeSlots) {
            request->ShowWindow(SW_HIDE);
        }
        last = AddTextButton(slot(threeSlots ? 2 : 1), cancelCommand, "取消", "取消", cancelHover);
    } else {
        SetWindowText("退出应答");
        const int left = (client.Width() - 138) / 2;
        const int top = client.Height() - 40;
        AddTextButton(CRect(left, top, left + buttonWidth, top + buttonHeight), agreeCommand,
                      "同意", "同意", cancelHover);
        last = AddTextButton(
            CRect(left + slotStep, top, left + slotStep + buttonWidth, top + buttonHeight),
            cancelCommand, "不同意", "不同意", cancelHover);
    }
    if (last != nullptr && m_secondLabel.GetSafeHwnd() != 0) {
        CRect placed;
        last->GetWindowRect(&placed);
        // GetWindowRect gives screen coordinates, while MoveWindow on a child takes those of its
        // parent's client area.
        ScreenToClient(&placed);
        m_secondLabel.MoveWindow(placed.right + 10, placed.bottom - 20, 20, 20);
        char seconds[12];
        std::snprintf(seconds, sizeof seconds, "%d", countdownLength);
        m_secondLabel.SetWindowText(seconds);
    }
    return TRUE;
}

bool CGameCloseDialog::OnButtonCommand(WPARAM commandId) {
    if (commandId != agreeCommand && commandId != cancelCommand && commandId != forceCommand &&
        commandId != requestCommand) {
        return false;
    }
    // The timer stops first so that the countdown cannot follow a choice already made. CloseDialog
    // comes last because a modeless dialog's object goes with its window.
    KillTimer(countdownTimerId);
    SendQuitChoice(static_cast<int>(commandId));
    Default();
    CloseDialog();
    return true;
}

void CGameCloseDialog::SendQuitChoice(int buttonId) {
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    const PlayerRecord* me = players->GetMe();
    const std::int16_t mySeat = players->GetMySeat();
    if (!m_bRequestMode) {
        if (buttonId != agreeCommand && buttonId != cancelCommand) {
            return;
        }
        if (me == nullptr) {
            return;
        }
        const PlayerRecord* requester = players->FindBySeat(m_nRequesterSeat);
        QuitAnswerBody body;
        body.userId = static_cast<std::int32_t>(me->id);
        body.seat = me->seatno;
        body.askerId = requester != nullptr ? static_cast<std::int32_t>(requester->id) : 0;
        body.askerSeat = m_nRequesterSeat;
        // The time-out arrives as cancelCommand too, so a request left unanswered counts as
        // refused (1).
        body.refused = buttonId == agreeCommand ? 0 : 1;
        Send(MSG_QUIT_ANSWER, body);
        return;
    }
    switch (buttonId) {
    case forceCommand:
        if (PlayerRole == ROLE_WATCHER) {
            if (me != nullptr) {
                SendUserLeave(*me);
            }
            // The server's answer to a watcher's leave ends the table.
            return;
        }
        if (me != nullptr) {
            // The value follows the state now, not the button's caption: if the round ended while
            // the dialog was open, 0 goes out although the button still says "强退".
            SendUserStatus(MSG_LEAVE, *me, mySeat, GameState == 2 ? 1 : 0);
        }
        // The close is only posted, so this dialog can finish its own handling first.
        EndGame();
        return;
    case requestCommand:
        if (me == nullptr) {
            return;
        }
        if (PlayerRole == ROLE_WATCHER) {
            SendUserLeave(*me);
        } else if (GameState == 2) {
            SendUserStatus(MSG_QUIT_REQUEST, *me, mySeat, 1);
        } else {
            SendUserStatus(MSG_LEAVE, *me, mySeat, 0);
        }
        return;
    default:
        return; // cancel sends nothing
    }
}
