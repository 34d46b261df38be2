#pragma once
// The team invitation's question: a confirmation window (CDialogVerify) without parent, run
// modally; the call returns when it has closed, accepted by its OK, refused by its Cancel, its
// close mark or its countdown. While it is open the modal loop goes on serving window messages
// and the hall's calls. Game thread only.
//
// For end-to-end runs without a person at the screen, the program may set a standing answer:
// the window still opens and runs its loop, then answers itself through its own OK or Cancel as
// soon as it has been shown.

#include <string>

enum class InvitationAnswer {
    AskTheUser,
    Accept,
    Refuse,
};

void SetInvitationAnswer(InvitationAnswer answer);
InvitationAnswer GetInvitationAnswer();

// True when the user (or the standing answer) accepted.
bool AskInvitation(const std::string& question);
