/*
 * Makes the example layout by driving the real game window with simulated clicks on a headless
 * backend. A session first clears the shared table state, installs the board factory and resources
 * and reads the skin; its run then seats four players, opens the frame, clicks the new-layout
 * button, clicks the swaps and saves. The same swaps are also worked out on a plain table of
 * kinds, and the two results must agree before the save button is clicked. When the session ends,
 * the window goes first and the shared objects after it.
 */
#include "ExampleLayout.h"

#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/PlayerTimeControl.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Path.h"
#include "platform/files/Module.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "platform/window/Application.h"
#include "protocol/CommunicationLayer.h"
#include "res/ModuleResources.h"
#include "window/ArmyBoardWindow.h"
#include "window/ButtonBoardImp.h"
#include "window/MainFrame.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include <stdlib.h>

namespace examplegen {

// The order matters: the first swap leaves a mine at (7, 16), and the third takes that same mine
// on to (9, 15).
const std::vector<CellSwap> kExampleSwaps = {
    {7, 16, 9, 16},  // the flag to the right headquarters, a mine to the left one
    {6, 16, 8, 16},  // mines beside the flag
    {7, 16, 9, 15},  // and before it
    {6, 15, 6, 12},  // the bombs to the second row
    {10, 15, 8, 12}, //
    {7, 15, 9, 11},  // the commander to the front
    {6, 11, 6, 13},  // an engineer back to the third row
};

namespace {

struct Placeholder {
    std::uint32_t id;
    std::int16_t seat;
    const char* userName;
    const char* nickname;
};
// The first entry is the user: its id goes to SetMyId, and its seat 0 is also the playing seat and
// the turn seat.
constexpr Placeholder kPlaceholders[] = {
    {10, 0, "name1", "红方"},
    {3, 1, "name3", "绿方"},
    {1, 2, "name2", "蓝方"},
    {14, 3, "name4", "紫方"},
};

// Runs at both ends of a session, because the words and singletons belong to the whole process and
// would carry one table's state into the next.
void ResetTable() {
    ResetSharedWords();
    ResetGameOptions();
    CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releaseBoard();
    CSingletonGameParas::releasePlayerManager();
    CSingletonGameParas::releaseRuleFactory();
    CSingletonGameParas::releasePieceFactory();
    CPlayerTimeControl::ReleaseInstance();
    CCommunicationLayer::ReleaseInstance();
}

// The local table of a start by hand: four placeholder players, the user at seat 0.
void SeatPlaceholders() {
    // With LocalMode at 1 the board takes deployment clicks only while LayoutState is LAYOUT_OWN,
    // so the new-layout click must come before the swaps.
    LocalMode = 1;
    SeatCount = 4;
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    for (const Placeholder& placeholder : kPlaceholders) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = placeholder.id;
        record.seatno = placeholder.seat;
        record.status = ROLE_PLAYER;
        CopyName(record.username, placeholder.userName, std::strlen(placeholder.userName));
        CopyName(record.nickname, placeholder.nickname, std::strlen(placeholder.nickname));
        players->AddPerson(record);
    }
    players->SetMyId(kPlaceholders[0].id);
    players->SetPlayingSeat(0);
    players->SetTurnSeat(0);
}

// The kinds on the user's cells, in the layout's order.
std::vector<PieceKind> UserKinds() {
    std::vector<PieceKind> kinds;
    for (const auto& cell : CResumeManager::kLayoutCells) {
        const CBasePoint point(cell[0], cell[1]);
        const CBasePiece* piece = CSingletonGameParas::getDiagram()->GetPieceAt(&point);
        // An empty cell still adds an entry, so the list keeps one kind per layout cell and a
        // missing piece shows up in the comparison.
        kinds.push_back(piece ? piece->GetKind() : -100);
    }
    return kinds;
}

// The same swaps done on a table of kinds, as the deployment must come out.
std::vector<PieceKind> ExpectedKinds() {
    // Keyed by point code, so a swap exchanges two values. A cell that the default army leaves out
    // would enter the map with kind 0.
    std::map<PointCode, PieceKind> kinds;
    for (const CArmyDiagram::DefaultCell& cell : CArmyDiagram::kDefaultArmy)
        kinds[CBasePoint(cell.x, cell.y).GetCode()] = cell.kind;
    // The first entry exchanges the kinds stored under (7, 16) and (9, 16). Both operands are
    // references into the map, which stay valid even if the second lookup inserts an entry.
    for (const CellSwap& swap : kExampleSwaps)
        std::swap(kinds[CBasePoint(static_cast<std::int16_t>(swap.firstX),
                                   static_cast<std::int16_t>(swap.firstY))
                            .GetCode()],
                  kinds[CBasePoint(static_cast<std::int16_t>(swap.secondX),
                                   static_cast<std::int16_t>(swap.secondY))
                            .GetCode()]);
    std::vector<PieceKind> ordered;
    for (const auto& cell : CResumeManager::kLayoutCells)
        ordered.push_back(kinds[CBasePoint(cell[0], cell[1]).GetCode()]);
    return ordered;
}

class LayoutSession {
public:
    explicit LayoutSession(const std::string& gbkSourceFolder) {
        ResetTable();
        InstallBoardWindowFactory();
        InstallModuleResources();
        // The skin next to the sources; the options in a folder of the session's own.
        SetModuleFilePath(gbkSourceFolder + "junqi");
        // The skin is asked for while the module path still names the source folder; the path
        // moves to the options folder right after.
        m_skinLoaded = GetSkin() != nullptr;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "junqi-examplegen-XXXXXX").string();
        // mkdtemp writes the real name over the X characters in place, so pattern names the new
        // folder afterwards. On failure m_options stays empty, and Run reports that.
        if (mkdtemp(pattern.data()))
            m_options = pattern;
        SetModuleFilePath(WindowsPathFromPosix(m_options + "/junqi"));
    }
    ~LayoutSession() {
        // The window is destroyed and the frame freed before ResetTable releases the board and the
        // other shared objects the window works with.
        if (m_frame && IsWindow(m_frame->GetSafeHwnd()))
            m_frame->DestroyWindow();
        m_frame.reset();
        // The application must not keep a pointer to the frame that was just freed.
        m_app.m_pMainWnd = nullptr;
        SetModuleFilePath("");
        ResetTable();
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        if (!m_options.empty())
            std::filesystem::remove_all(m_options, ignored);
    }
    LayoutSession(const LayoutSession&) = delete;
    LayoutSession& operator=(const LayoutSession&) = delete;

    // Goes through the steps in order and stops at the first that fails, returning its reason; an
    // empty string means the layout was saved.
    std::string Run(const std::string& gbkPath) {
        if (!m_skinLoaded || m_options.empty())
            return "the skin or a temporary folder is missing";
        SeatPlaceholders();
        m_frame = std::make_unique<CMainFrame>();
        m_app.m_pMainWnd = m_frame.get();
        if (!m_frame->LoadFrame("Lanvik军旗!"))
            return "the game window did not open";
        m_frame->ActivateFrame();
        m_harness.PumpUntilIdle();
        CButtonBoardImp* pane = m_frame->GetMainView().GetButtonBoardImp();
        // The registry hands out a plain board; the cast succeeds only if the installed factory
        // made it a window.
        auto* board = dynamic_cast<CArmyBoardWindow*>(CSingletonGameParas::getBoard());
        if (!pane || !board)
            return "the game window has no bar or no board";
        CButtonBoard& bar = *pane->GetBar();

        if (!Click(bar, CButtonBoard::kNewLayout))
            return "no enabled new-layout button";
        // Each swap takes two clicks: the first picks a piece, the second names its partner. A
        // refused click is not noticed here but by the comparison below.
        for (const CellSwap& swap : kExampleSwaps) {
            ClickCell(*board, swap.firstX, swap.firstY);
            ClickCell(*board, swap.secondX, swap.secondY);
        }
        if (UserKinds() != ExpectedKinds())
            return "the board's clicks did not swap the pieces into the example deployment";

        // The answer has to be in place before the click, since the file dialog is asked while the
        // click is being handled.
        m_files.Script(gbkPath);
        if (!Click(bar, CButtonBoard::kSaveLayout))
            return "no enabled save-layout button";
        // The recorded message box texts are what tells whether the save went through.
        const std::vector<std::string> texts = m_boxes.Texts();
        if (std::find(texts.begin(), texts.end(), "保存成功") == texts.end())
            return "the bar did not save the layout";
        return {};
    }

private:
    // Clicks the centre of the control and pumps until idle, so that the effects are in place when
    // it returns. False if the control is absent or disabled.
    bool Click(CButtonBoard& bar, int id) {
        CBitmapViewer* control = bar.GetControl(id);
        if (!control || !control->IsWindowEnabled())
            return false;
        CRect rect;
        control->GetClientRect(&rect);
        m_harness.Click(control->GetSafeHwnd(), rect.CenterPoint());
        m_harness.PumpUntilIdle();
        return true;
    }
    // Turns a cell of the user's view into a pixel with the board's own conversions, so the click
    // follows whatever geometry the skin gave it.
    void ClickCell(CArmyBoardWindow& board, int x, int y) {
        const CPoint pixel = board.PointToPixel(
            board.ToView(CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))));
        m_harness.Click(board.GetSafeHwnd(), pixel);
        m_harness.PumpUntilIdle();
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlasts everything
    // that was run on it.
    HeadlessWindowHarness m_harness;
    CWinApp m_app;
    CRecordingMessageBoxes m_boxes;
    CScriptedFileDialogs m_files;
    std::unique_ptr<CMainFrame> m_frame;
    std::string m_options;
    bool m_skinLoaded = false;
};

} // namespace

std::string WriteExampleLayout(const std::string& gbkPath, const std::string& gbkSourceFolder) {
    // The session is a local object, so its cleanup runs on failure as well as on success.
    LayoutSession session(gbkSourceFolder);
    return session.Run(gbkPath);
}

} // namespace examplegen
