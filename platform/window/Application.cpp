/*
 * Holds the single application object and runs the program's life: start, main loop, exit, then
 * the exit hooks. The first CWinApp constructed registers itself, so it must exist before
 * AfxWinMain is called.
 */
#include "platform/window/Application.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowBackend.h"

#include <vector>

namespace {
CWinApp* g_app = nullptr;

// A function-local static, so hooks can be added even while other globals are still being
// constructed.
std::vector<std::function<void()>>& ExitHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// The layer's non-client metrics: a 4-pixel sizing frame, 1-pixel borders and a caption whose
// height with the top frame and border makes 27 pixels.
constexpr int frameSize = 4;
constexpr int borderSize = 1;
constexpr int captionHeight = 22;
constexpr int doubleClickArea = 4;
} // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
    if (g_app == nullptr) {
        g_app = this;
    }
}

CWinApp::~CWinApp() {
    // A further CWinApp that never became the application object must not clear it.
    if (g_app == this) {
        g_app = nullptr;
    }
}

int CWinApp::Run() {
    // Stored before ExitInstance, whose default returns it.
    m_exitCode = RunMainLoop();
    return ExitInstance();
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return -1;
    }
    int code;
    if (app->InitInstance()) {
        code = app->Run();
    } else {
        code = app->ExitInstance();
    }
    auto& hooks = ExitHooks();
    while (!hooks.empty()) {
        // Taken off the list before it runs, so a hook may itself add one; that one runs next.
        auto hook = std::move(hooks.back());
        hooks.pop_back();
        hook();
    }
    return code;
}

void AddExitHook(std::function<void()> hook) {
    ExitHooks().push_back(std::move(hook));
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return GetWindowBackend().ScreenSize().cx;
    case SM_CYSCREEN:
        return GetWindowBackend().ScreenSize().cy;
    case SM_CYCAPTION:
        return captionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return borderSize;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return frameSize;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return doubleClickArea;
    default:
        return 0;
    }
}
