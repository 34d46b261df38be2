#pragma once
// CGameCloseDialog: the leave dialog, a skinned dialog (window/SkinnedDialog.h) of template 137
// with a 30-second countdown. In request mode (the default) it is the user's own leave: during a
// round that a connected player plays over the network, a forced leave, a request to the others
// to end the round and cancel; otherwise a plain leave and cancel. In answer mode another player
// (at m_nRequesterSeat) has asked to end the round, and the user agrees or refuses. The choice is
// sent as one message; a player's forced or plain leave then ends the table through
// CMainFrame::EndGame.
//
// Without the user's own record nothing is sent, and the rest happens all the same. An answer to
// a seat where no player sits any more names requester id 0.
//
// Modal (the frame's close, an object the caller owns) or modeless (ShowModeless on a heap object
// that then belongs to its window), as CSkinnedDialog says.

#include "window/SkinnedDialog.h"

#include <cstdint>

class CGameCloseDialog : public CSkinnedDialog {
public:
    enum { IDD = 137 };
    // Callers pass no parent.
    explicit CGameCloseDialog(CWnd* parent = nullptr);

    // true: the user's own leave; false: the answer to another player's request.
    void SetRequestMode(bool request) { m_bRequestMode = request; }
    bool IsRequestMode() const { return m_bRequestMode; }
    // The question of label 1001; without one, "您真的要结束本局游戏么？".
    void SetPrompt(LPCTSTR gbkText) { SetText(gbkText); }
    // Sends the message of a choice (the table of choices below); nothing for cancel.
    void SendQuitChoice(int buttonId);

    BOOL OnInitDialog() override;

    // Answer mode: the seat of the player who asked to end the round.
    std::int16_t m_nRequesterSeat = -1;

    static constexpr int agreeCommand = 8001;
    static constexpr int cancelCommand = 8002; // cancel, refuse, the close mark, the time-out
    static constexpr int forceCommand = 8004;
    static constexpr int requestCommand = 8005;
    static constexpr int countdownLength = 30;
    static constexpr int height = 115;
    // How many text-button slots the request mode has now: 3 during a connected player's network
    // round, else 2.
    static int RequestSlots();
    static constexpr int WidthFor(int slots) { return 70 * slots + 60; }

protected:
    bool OnButtonCommand(WPARAM commandId) override;
    int CountdownSeconds() const override { return countdownLength; }
    void OnCountdownEnd() override { SendQuitChoice(cancelCommand); }

private:
    bool m_bRequestMode = true;
};
