#pragma once
// Test double for the file dialogs and the folder browser: answers each dialog with the next
// scripted path (std::nullopt cancels) and each browse with the next scripted folder, and keeps
// every request. Unscripted dialogs and browses are cancelled. Installed as both services for the
// life of the object.
//
// A scripted path is what the user chose, as the Qt dialog would hand it over; CFileDialog still
// applies its default extension to it, so a test sees the same path the program would.

#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"

#include <deque>
#include <optional>
#include <vector>

class CScriptedFileDialogs final : public IFileDialogService, public IFolderBrowserService {
public:
    CScriptedFileDialogs() {
        SetFileDialogService(this);
        SetFolderBrowserService(this);
    }
    ~CScriptedFileDialogs() override {
        SetFileDialogService(nullptr);
        SetFolderBrowserService(nullptr);
    }

    // A GBK path to choose, or std::nullopt to cancel.
    void Script(std::optional<std::string> answer) { m_answers.push_back(std::move(answer)); }
    // A GBK folder to pick, or std::nullopt to cancel.
    void ScriptFolder(std::optional<std::string> folder) { m_folders.push_back(std::move(folder)); }

    bool Run(const FileDialogRequest& request, std::string& path) override {
        m_requests.push_back(request);
        return Take(m_answers, path);
    }
    bool Run(const FolderBrowseRequest& request, std::string& folder) override {
        m_folderRequests.push_back(request);
        return Take(m_folders, folder);
    }

    const std::vector<FileDialogRequest>& Requests() const { return m_requests; }
    const std::vector<FolderBrowseRequest>& FolderRequests() const { return m_folderRequests; }

private:
    static bool Take(std::deque<std::optional<std::string>>& script, std::string& result) {
        if (script.empty())
            return false;
        std::optional<std::string> answer = std::move(script.front());
        script.pop_front();
        if (!answer)
            return false;
        result = *answer;
        return true;
    }

    std::deque<std::optional<std::string>> m_answers;
    std::deque<std::optional<std::string>> m_folders;
    std::vector<FileDialogRequest> m_requests;
    std::vector<FolderBrowseRequest> m_folderRequests;
};
