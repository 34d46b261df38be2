#include "window/InvitationQuestion.h"

#include "window/DialogVerify.h"

#include <memory>

namespace {

InvitationAnswer g_answer = InvitationAnswer::AskTheUser;

// The confirmation that presses its own button: the command is posted, so it arrives through the
// modal loop after the window has been made and shown, as the user's key would.
class CAnsweringVerify final : public CDialogVerify {
public:
    explicit CAnsweringVerify(UINT command) : m_command(command) {}

    BOOL OnInitDialog() override {
        const BOOL result = CDialogVerify::OnInitDialog();
        PostMessage(WM_COMMAND, m_command, 0);
        return result;
    }

private:
    UINT m_command;
};

} // namespace

void SetInvitationAnswer(InvitationAnswer answer) {
    g_answer = answer;
}

InvitationAnswer GetInvitationAnswer() {
    return g_answer;
}

bool AskInvitation(const std::string& question) {
    std::unique_ptr<CDialogVerify> dialog;
    if (g_answer == InvitationAnswer::AskTheUser)
        dialog = std::make_unique<CDialogVerify>();
    else
        dialog = std::make_unique<CAnsweringVerify>(
            g_answer == InvitationAnswer::Accept ? IDOK : IDCANCEL);
    dialog->SetText(question.c_str());
    dialog->DoModal();
    return dialog->GetAccepted() == 1;
}
