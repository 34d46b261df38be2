#pragma once
// CTavironApp: the program's application object. Its start opens the game window for a local
// table: local mode, four seats and the four placeholder players, the user among them; the
// options and the skin are loaded, and the main frame is shown maximised and in front. The
// command line is not read yet. The frame belongs to the application and goes at its exit.

#include "platform/window/Application.h"

#include <memory>

class CMainFrame;

class CTavironApp : public CWinApp {
public:
    CTavironApp();
    ~CTavironApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The table of a local game: GameType 104, LocalMode 1, SeatCount 4, the placeholder
    // players in the registry (ids 10, 3, 1, 14 at seats 0, 1, 2, 3), the user id 10, the
    // seat to move and the turn seat 0.
    static void SetUpLocalTable();

private:
    std::unique_ptr<CMainFrame> m_frame;
};
