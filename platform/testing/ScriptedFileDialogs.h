#pragma once
// Test double for the file dialogs: answers each dialog with the next scripted path (an empty
// entry cancels) and keeps every request. Installed for the life of the object.

#include "platform/ui/FileDialog.h"

#include <deque>
#include <optional>
#include <vector>

class CScriptedFileDialogs final : public IFileDialogService {
public:
    CScriptedFileDialogs() { SetFileDialogService(this); }
    ~CScriptedFileDialogs() override { SetFileDialogService(nullptr); }

    // A GBK path to choose, or std::nullopt to cancel. Unscripted dialogs are cancelled.
    void Script(std::optional<std::string> answer) { m_answers.push_back(std::move(answer)); }

    bool Run(const FileDialogRequest& request, std::string& path) override {
        m_requests.push_back(request);
        if (m_answers.empty())
            return false;
        std::optional<std::string> answer = std::move(m_answers.front());
        m_answers.pop_front();
        if (!answer)
            return false;
        path = *answer;
        return true;
    }

    const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

private:
    std::deque<std::optional<std::string>> m_answers;
    std::vector<FileDialogRequest> m_requests;
};
