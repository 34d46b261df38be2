/*
 * Starts and stops the program around one main frame. InitInstance first installs the module
 * resources, social panes and board window factory, then fills the shared table state, loads
 * options and skin, and builds the frame last. ExitInstance takes the frame down before the base
 * class finishes.
 */
#include "program/TavironApp.h"

#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "res/ModuleResources.h"
#include "social/SocialPanes.h"
#include "window/ArmyBoardWindow.h"
#include "window/MainFrame.h"

#include <cstring>

namespace {

// The window title.
constexpr const char* frameTitle = "Lanvik军旗!";

struct Placeholder {
    std::uint32_t id;
    std::int16_t seat;
    std::int16_t headPicture;
    const char* userName;
    const char* nickname;
};

// In the order they are registered.
constexpr Placeholder placeholders[] = {
    {10, 0, 1, "name1", "红方"},
    {3, 1, 0, "name3", "绿方"},
    {1, 2, 2, "name2", "蓝方"},
    {14, 3, 3, "name4", "紫方"},
};

} // namespace

CTavironApp::CTavironApp() : CWinApp(frameTitle) {}

// Defined here, where CMainFrame is complete, because unique_ptr needs the full type to delete the
// frame.
CTavironApp::~CTavironApp() = default;

void CTavironApp::SetUpLocalTable() {
    GameType = 104;
    LocalMode = 1;
    SeatCount = 4;
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    for (const Placeholder& placeholder : placeholders) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = placeholder.id;
        record.seatno = placeholder.seat;
        record.headpicid = placeholder.headPicture;
        CopyName(record.username, placeholder.userName, std::strlen(placeholder.userName));
        CopyName(record.nickname, placeholder.nickname, std::strlen(placeholder.nickname));
        record.status = ROLE_PLAYER;
        players->AddPerson(record);
    }
    // The first placeholder is the user, id 10 at seat 0, who also moves first, so reordering the
    // table changes who plays.
    players->SetMyId(placeholders[0].id);
    players->SetPlayingSeat(placeholders[0].seat);
    players->SetTurnSeat(placeholders[0].seat);
}

BOOL CTavironApp::InitInstance() {
    InstallModuleResources();
    InstallSocialPanes();
    InstallBoardWindowFactory();
    SetUpLocalTable();
    LoadGameOptions();
    GetSkin();
    m_frame = std::make_unique<CMainFrame>();
    // Does not own the frame; it is set before LoadFrame, so a failed load has to clear it again.
    m_pMainWnd = m_frame.get();
    if (!m_frame->LoadFrame(frameTitle)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    m_frame->ActivateFrame(SW_SHOWMAXIMIZED);
    m_frame->UpdateWindow();
    m_frame->SetForegroundWindow();
    return TRUE;
}

int CTavironApp::ExitInstance() {
    // Cleared first so that it does not point at the frame once reset destroys it.
    m_pMainWnd = nullptr;
    m_frame.reset();
    return CWinApp::ExitInstance();
}
