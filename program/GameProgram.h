#pragma once
// CGameProgram: the program around the application object (app/TavironApp.h). It answers the
// start-up's hooks (the options, the start on a file, the frame at the exit) and is the game
// window the host object opens (IHostWindow). main makes one before the application runs and adds
// the session bus to its hooks; the rest needs no Qt, so the tests run it on the headless
// backend. The frame belongs to it and goes at the application's exit. Game thread only.

#include "app/HostWindow.h"
#include "app/TavironApp.h"

#include <memory>

class CMainFrame;
class CStartGame;
class CVorChatImp;

class CGameProgram final : public IHostWindow {
public:
    CGameProgram();
    ~CGameProgram() override;
    CGameProgram(const CGameProgram&) = delete;
    CGameProgram& operator=(const CGameProgram&) = delete;

    StartupHooks Hooks();

    // The table of a local game: GameType 104, LocalMode 1, SeatCount 4, the placeholder
    // players in the registry (ids 10, 3, 1, 14 at seats 0, 1, 2, 3), the user id 10, the
    // seat to move and the turn seat 0.
    static void SetUpLocalTable();

    void ShowGameWindow() override;
    bool HasGameFrame() const override;
    bool ConfirmInvitation(const std::string& question) override;
    void AddAdvertLine(const ChatFontInfo& font, const std::string& link,
                       const std::string& text) override;
    void AddChatLine(const ChatFontInfo& font, const std::string& text) override;

private:
    // The chat pane of the frame's main view; nullptr without a frame or pane.
    CVorChatImp* ChatPane() const;
    // Makes the frame the application's main window and shows it maximised in front; false
    // (and no main window) when it cannot be made.
    bool OpenFrame();
    // A start by hand on a file: the hall's part played in-process (the table, the placeholder
    // players, the list titles), the game window opened through the host object's ShowWindow,
    // then the named record or layout loaded onto the emptied board. Nothing for an empty line.
    void OpenStartupFile(const std::string& commandLine);
    void CloseFrame();

    std::unique_ptr<CMainFrame> m_frame;
    // The host object of local play, made by this process for itself.
    std::unique_ptr<CStartGame> m_startGame;
};
