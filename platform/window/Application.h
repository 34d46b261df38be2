#pragma once
// The application object and the process-wide services around it. The program defines one
// CWinApp-derived object; AfxWinMain runs InitInstance, the main loop, ExitInstance and the exit
// hooks. The backend (Qt in the program, headless in tests) is installed before AfxWinMain.

#include "platform/base/WinTypes.h"

#include <functional>

class CWnd;

class CWinApp {
public:
    // The first CWinApp constructed becomes the application object.
    explicit CWinApp(LPCTSTR appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // FALSE ends the program at once (ExitInstance still runs).
    virtual BOOL InitInstance() { return TRUE; }
    // Returns the exit code of the program: by default the code given to PostQuitMessage.
    virtual int ExitInstance() { return m_exitCode; }
    // The main loop until WM_QUIT; then ExitInstance.
    virtual int Run();

    HCURSOR LoadStandardCursor(HCURSOR cursorName) const { return cursorName; }
    HCURSOR LoadCursor(HCURSOR cursorName) const { return cursorName; }

    // The main window: destroying it ends the main loop.
    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;

protected:
    int m_exitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Runs the application object: InitInstance, then (when it succeeds) Run, then the exit hooks in
// the reverse order of their adding. Returns the program's exit code; -1 without an application.
int AfxWinMain();
// Work for the end of the program (after ExitInstance), such as stopping services.
void AddExitHook(std::function<void()> hook);

// SM_CXSCREEN and SM_CYSCREEN come from the backend's screen; the frame, border and caption
// sizes are the layer's fixed non-client metrics; 0 for anything else.
int GetSystemMetrics(int index);
