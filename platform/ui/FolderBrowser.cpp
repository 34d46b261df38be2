/*
 * Sends a folder request to the installed service and hands back the folder chosen; without a
 * service it counts as cancelled.
 */
#include "platform/ui/FolderBrowser.h"

namespace {
IFolderBrowserService* g_service = nullptr;
}

void SetFolderBrowserService(IFolderBrowserService* service) {
    g_service = service;
}

IFolderBrowserService* GetFolderBrowserService() {
    return g_service;
}

bool BrowseForFolder(HWND owner, const char* gbkTitle, const char* gbkStartFolder,
                     std::string& gbkFolder) {
    if (g_service == nullptr)
        return false;
    const FolderBrowseRequest request{owner, gbkTitle ? gbkTitle : "",
                                      gbkStartFolder ? gbkStartFolder : ""};
    // A local string takes the answer, so the caller's stays untouched on failure. An empty folder
    // counts as a cancel even when the service returns true.
    std::string chosen;
    if (!g_service->Run(request, chosen) || chosen.empty())
        return false;
    gbkFolder = std::move(chosen);
    return true;
}
