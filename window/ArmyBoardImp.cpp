/*
 * Connects the main view to the board window: it prepares the board, fits it to the skin and takes
 * the shared table down at the end. InitBoard borrows the board from the registry and gives it
 * default geometry, Create makes its window, and each Move replaces the defaults with the skin's
 * values. The board pointer may be null, and then the calls that need a board do nothing or report
 * failure.
 */
#include "window/ArmyBoardImp.h"

#include "app/SkinManager.h"
#include "model/PlayerTimeControl.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/DebugOutput.h"
#include "platform/window/Region.h"
#include "protocol/CommunicationLayer.h"
#include "window/ArmyBoardWindow.h"
#include "window/GameStyle.h"

#include <vector>

CBaseBoardImp::~CBaseBoardImp() {
    // The pointer is only borrowed and is dropped first, because releaseBoard below frees the
    // board it points to.
    m_pBoard = nullptr;
    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releaseBoard();
    CSingletonGameParas::releasePlayerManager();
    ReleaseGameStyle();
    CCommunicationLayer::ReleaseInstance();
    CPlayerTimeControl::ReleaseInstance();
    CSingletonGameParas::releaseRuleFactory();
    CSingletonGameParas::releasePieceFactory();
}

BOOL CBaseBoardImp::Create(CWnd* parent, CWnd* owner) {
    m_pParentWnd = parent;
    m_pOwnerWnd = owner;
    if (!m_pBoard)
        return FALSE;
    // The window starts with an empty rectangle; Move gives it its size and place.
    return m_pBoard->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent,
                            CArmyBoardWindow::kWindowId);
}

HWND CBaseBoardImp::GetHwnd() const {
    return m_pBoard ? m_pBoard->GetSafeHwnd() : HWND{};
}

void CArmyBoardImp::InitBoard() {
    GameState = 0;
    // Only a board window can be a pane's board: the factory makes them once it is installed.
    m_pBoard = dynamic_cast<CArmyBoardWindow*>(CSingletonGameParas::getBoard());
    // The images belong to the shared game style, not to the board, so they are loaded even when
    // there is no board.
    CGameStyle* style = GetGameStyle();
    style->GetBoardShowElements()->LoadBoardBitmaps();
    CArmyPieceShowElements* pieces = style->GetPieceShowElements();
    pieces->LoadPieceImages();
    pieces->LoadMoreImages();
    pieces->SetPieceSize(32, 32);
    if (!m_pBoard)
        return;
    m_pBoard->SetBoardSize(680, 600);
    m_pBoard->SetOrigin(20, 20);
    m_pBoard->SetSpacing(40, 35);
    m_pBoard->SetSkew(0, 0);
    m_pBoard->ResetRound();
}

void CArmyBoardImp::Move(int x, int y, int, int) {
    if (!m_pBoard)
        return;
    const CSkinManager* skin = GetSkin();
    const int ox = skin->m_ptChessOffset.cx;
    const int oy = skin->m_ptChessOffset.cy;
    const int ix = skin->m_szPieceInterval.cx;
    const int iy = skin->m_szPieceInterval.cy;
    GetGameStyle()->GetPieceShowElements()->SetPieceSize(
        static_cast<std::int16_t>(skin->m_szPiece.cx),
        static_cast<std::int16_t>(skin->m_szPiece.cy));
    m_pBoard->SetOrigin(ox, oy);
    m_pBoard->SetSpacing(ix, iy);
    m_pBoard->SetSkew(0, 0);
    // 17 grid lines have 16 gaps between them. With the defaults of InitBoard this gives 2 * 20 +
    // 16 * 40 = 680 wide and 2 * 20 + 16 * 35 = 600 high.
    const int width = 2 * ox + 16 * ix;
    const int height = 2 * oy + 16 * iy;
    m_pBoard->SetBoardSize(width, height);
    // The geometry above is kept by the board object and may be set before the window exists; what
    // follows needs a window.
    if (!m_pBoard->GetSafeHwnd())
        return;
    m_pBoard->ShowWindow(SW_SHOW);
    // The polygon call below is given a fixed count of 12, so an outline of another length is not
    // used and the region stays as it was.
    if (skin->ptVertex.size() == 12) {
        std::vector<POINT> corners(skin->ptVertex.begin(), skin->ptVertex.end());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            // A window's region is measured from the window's own corner, so the board's position
            // is taken off: at x = 100, a corner at 130 becomes 30.
            corners[i].x -= x;
            corners[i].y -= y;
            DebugTrace("ptVertex[%d].x=%d,ptVertex[%d].y=%d", static_cast<int>(i),
                       static_cast<int>(corners[i].x), static_cast<int>(i),
                       static_cast<int>(corners[i].y));
        }
        HRGN region = CreatePolygonRgn(corners.data(), 12, WINDING);
        if (!region)
            return;
        // After a successful call the system owns the region, so it must not be deleted here.
        m_pBoard->SetWindowRgn(region, TRUE);
    }
    m_pBoard->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
}
