/*
 * Owns the game's main frame and connects it to the rest of the program. The object registers
 * itself as the host window and supplies the startup hooks. A startup file leads to a local
 * four-seat table with placeholder players, then to showing the frame and loading the file into
 * it. Showing the game window reuses or opens the frame and then connects to the server, while
 * chat and advert lines are passed to the frame's chat pane if there is one.
 */
#include "program/GameProgram.h"

#include "app/CommandLine.h"
#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "app/StartGame.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "social/BaseChatView.h"
#include "window/ButtonBoardImp.h"
#include "window/InvitationQuestion.h"
#include "window/MainFrame.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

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

// The player list's column titles, 15 bytes apart.
constexpr std::pair<int, const char*> listTitles[] = {{0, "用户名"}, {15, "执子色"}, {30, " "}};

} // namespace

CGameProgram::CGameProgram() {
    InstallHostWindow(this);
}

CGameProgram::~CGameProgram() {
    // The host is registered as a plain pointer, so it has to be withdrawn before this object goes
    // away.
    InstallHostWindow(nullptr);
}

// Two of the hooks capture this, so they must not be called after the program object is destroyed.
StartupHooks CGameProgram::Hooks() {
    StartupHooks hooks;
    hooks.loadGameOptions = [] { LoadGameOptions(); };
    hooks.openStartupFile = [this](const std::string& commandLine) {
        OpenStartupFile(commandLine);
    };
    // main has made sure of the display before Qt started.
    hooks.hasDisplay = [] { return true; };
    hooks.exitInstance = [this] {
        // The frame goes first, while the start object still exists.
        CloseFrame();
        m_startGame.reset();
    };
    return hooks;
}

void CGameProgram::SetUpLocalTable() {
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
    // The first placeholder is the local player, here id 10 in seat 0, who also has the first
    // turn. Reordering the table would change who that is.
    players->SetMyId(placeholders[0].id);
    players->SetPlayingSeat(placeholders[0].seat);
    players->SetTurnSeat(placeholders[0].seat);
}

void CGameProgram::OpenStartupFile(const std::string& commandLine) {
    if (commandLine.empty()) {
        return;
    }
    // The hall's object, made in-process: it needs no bus, and making it cannot fail.
    m_startGame = std::make_unique<CStartGame>();
    CTavironApp* app = GetTavironApp();
    if (app != nullptr) {
        if (app->DllFileName.empty()) {
            app->DllFileName = PictureDllPath;
        }
        // The titles are copied without a terminator, so the zero fill is what ends each one. A
        // title must stay under 15 bytes or it runs into the next; three Chinese characters take 9
        // even in UTF-8.
        std::fill(std::begin(app->ListHead), std::end(app->ListHead), BYTE{0});
        for (const auto& [offset, title] : listTitles) {
            std::memcpy(app->ListHead + offset, title, std::strlen(title));
        }
    }
    // The players are registered before the window is shown, so the frame can find them as soon as
    // it is up.
    SetUpLocalTable();
    m_startGame->ShowWindow();
    if (!HasGameFrame()) {
        return;
    }
    // Clears the diagram before loading, so no pieces from an earlier position remain.
    CSingletonGameParas::getDiagram()->ClearAll();
    if (CButtonBoardImp* pane = m_frame->GetMainView().GetButtonBoardImp()) {
        pane->GetBar()->LoadFile(StartupFilePath(commandLine));
    }
    // Only marks the frame and its children for repainting; the drawing itself follows later from
    // the message loop.
    m_frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool CGameProgram::OpenFrame() {
    GetSkin();
    m_frame = std::make_unique<CMainFrame>();
    CWinApp* app = AfxGetApp();
    // Set before LoadFrame so that code running during creation already finds the main window. On
    // failure it is taken back before the frame is deleted, leaving no dangling pointer.
    app->m_pMainWnd = m_frame.get();
    if (!m_frame->LoadFrame(frameTitle)) {
        app->m_pMainWnd = nullptr;
        m_frame.reset();
        return false;
    }
    m_frame->ActivateFrame(SW_SHOWMAXIMIZED);
    m_frame->UpdateWindow();
    m_frame->SetForegroundWindow();
    return true;
}

void CGameProgram::CloseFrame() {
    if (CWinApp* app = AfxGetApp()) {
        // Cleared before the frame is destroyed, so nothing reaches a dying window through it.
        // Calling this with no frame open does no harm.
        app->m_pMainWnd = nullptr;
    }
    m_frame.reset();
}

void CGameProgram::ShowGameWindow() {
    if (HasGameFrame()) {
        m_frame->ShowWindow(SW_SHOW);
        m_frame->UpdateWindow();
    } else if (!OpenFrame()) {
        // Without a frame there is nothing to show, and no connection is attempted.
        return;
    }
    m_frame->UpdateWindow();
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    m_frame->SetForegroundWindow();
    // Every showing connects anew, a connected table included: the server carries the counters
    // on and resends the round.
    m_frame->ConnectGameServer();
}

// The object alone isn't enough: its window must still exist and be the application's main window.
// If the window was closed but the object remains, this is false and ShowGameWindow opens a new
// frame.
bool CGameProgram::HasGameFrame() const {
    return m_frame != nullptr && m_frame->GetSafeHwnd() != 0 && AfxGetMainWnd() == m_frame.get();
}

bool CGameProgram::ConfirmInvitation(const std::string& question) {
    return AskInvitation(question);
}

// Null when there is no usable frame or it has no chat view; the two callers below then drop their
// line silently.
CVorChatImp* CGameProgram::ChatPane() const {
    if (!HasGameFrame()) {
        return nullptr;
    }
    CBaseChatView* view = m_frame->GetMainView().GetChatView();
    return view != nullptr ? &view->GetChatImp() : nullptr;
}

void CGameProgram::AddAdvertLine(const ChatFontInfo& font, const std::string& link,
                                 const std::string& text) {
    if (CVorChatImp* chat = ChatPane()) {
        // The pane converts the record's colour in place.
        ChatFontInfo copy = font;
        chat->AddLinkLine(&copy, link.c_str(), text.c_str());
    }
}

void CGameProgram::AddChatLine(const ChatFontInfo& font, const std::string& text) {
    if (CVorChatImp* chat = ChatPane()) {
        // AddLine takes the record as const, so no copy is needed here, unlike in AddAdvertLine.
        chat->AddLine(&font, text.c_str());
    }
}
