#pragma once
// CDialogPeace: the draw offer, a skinned dialog (window/SkinnedDialog.h) of template 144 with a
// 30-second countdown shown from the moment it opens. In request mode (the default) the user
// confirms his own offer, sent as MSG_DRAW_OFFER; in answer mode he agrees to or refuses another
// player's offer with MSG_DRAW_ANSWER. The close mark and the time-out choose 8002, like the
// second button. What follows an answer is the board's handling of the 642 that comes back.
//
// Both callers use ShowModeless on a heap object that then belongs to its window; several answer
// dialogs may be open at once, each answering for itself.

#include "window/SkinnedDialog.h"

class CDialogPeace : public CSkinnedDialog {
public:
    enum { IDD = 144 };
    // Callers pass no parent.
    explicit CDialogPeace(CWnd* parent = nullptr);

    // true: the user's own offer; false: the answer to another player's offer.
    void SetRequestMode(bool request) { m_bRequestMode = request; }
    bool IsRequestMode() const { return m_bRequestMode; }

    // Sends the message of a button (8001 or 8002) for the mode; a request's 8002 and any other
    // id send nothing. The seat is the user's, the round the board model's.
    void SendDrawChoice(int buttonId);

    BOOL OnInitDialog() override;

    static constexpr int firstCommand = 8001;
    static constexpr int secondCommand = 8002; // also the close mark and the time-out
    static constexpr int countdownLength = 30;
    static constexpr int width = 220;
    static constexpr int height = 115;

protected:
    bool OnButtonCommand(WPARAM commandId) override;
    int CountdownSeconds() const override { return countdownLength; }
    void OnCountdownEnd() override { SendDrawChoice(secondCommand); }

private:
    bool m_bRequestMode = true;
};
