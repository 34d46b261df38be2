// The board window's mouse: deployment swaps, picking and moving, the cursor, the tip bubble and
// the context menu.
#include "window/ArmyBoardWindow.h"

#include "app/HostSettings.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerTimeControl.h"
#include "model/ResumeManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Clock.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ShellExecute.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"

#include <algorithm>

namespace {

CPlayerManager* Players() {
    return CSingletonGameParas::getPlayerManager();
}

bool Contains(const std::vector<PointCode>& codes, PointCode code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

// Decides whether the user may pick this piece up to play: it must be his own and must not stand
// in a headquarters, where pieces stay put. The owner is compared with the view seat, the
// numbering the pieces on the board use.
bool CArmyBoardWindow::CanSelectPiece(CBasePoint point) const {
    CBasePiece piece;
    return HasPieceAt(point, &piece) && piece.GetOwner() == Players()->GetMyViewSeat() &&
           !IsHeadquartersPoint(point.GetX(), point.GetY());
}

// Judges a target for the picked piece and remembers the verdict, because every mouse move asks
// again. The two lists hold only for the current piece and position, so whatever changes either
// must clear them, as Pick and OnMove do.
bool CArmyBoardWindow::CanMoveTo(CBasePoint point) {
    const PointCode code = point.GetCode();
    if (Contains(m_vecLegalTarget, code))
        return true;
    if (Contains(m_vecIllegalTarget, code))
        return false;
    // An occupied camp cannot be entered, whoever stands in it, so the rule is not asked.
    if (HasPieceAt(point) && HasPieceAt(m_ptPicked) && IsCampPoint(point.GetX(), point.GetY()))
        return false;
    // The rule object is made for the target point and reads the position from the diagram.
    const auto rule =
        CSingletonGameParas::getRuleFactory()->CreateRule(point, CSingletonGameParas::getDiagram());
    const bool legal = rule->CheckMove(Players()->GetMyViewSeat(), m_ptPicked, point, this, 0);
    (legal ? m_vecLegalTarget : m_vecIllegalTarget).push_back(code);
    return legal;
}

// Shows the text beside the cursor, or hides the bubble when show is false; the text is then not
// used.
void CArmyBoardWindow::ShowTip(const char* text, bool show) {
    if (!show) {
        if (m_pTip && m_pTip->GetSafeHwnd())
            m_pTip->ShowWindow(SW_HIDE);
        return;
    }
    CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
    if (!parent)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    CRect board;
    GetWindowRect(&board);
    // With the cursor outside the board no tip appears.
    if (!board.PtInRect(cursor))
        return;
    CRect parentRect;
    parent->GetWindowRect(&parentRect);
    // The bubble is a child of the board's parent, so the screen position is made relative to that
    // parent.
    const int x = cursor.x - parentRect.left;
    const int y = cursor.y - parentRect.top;
    // The bubble is made at the first tip and reused after that. If its window cannot be made the
    // object is dropped, so the next tip tries again.
    if (!m_pTip) {
        m_tipRecord.x = x;
        m_tipRecord.y = y;
        m_tipRecord.duration = 5000;
        m_pTip = std::make_unique<CTipToolWnd>(m_tipRecord);
        m_pTip->SetText(text);
        if (!m_pTip->Create(parent)) {
            m_pTip.reset();
            return;
        }
    }
    // It is hidden while text and place change, so the new text never shows at the old spot.
    m_pTip->ShowWindow(SW_HIDE);
    m_pTip->SetText(text);
    m_pTip->ShowAt(x, y);
    m_pTip->ShowWindow(SW_SHOW);
}

// ---- deploying

void CArmyBoardWindow::OnLButtonDown(UINT flags, CPoint pixel) {
    // Any state but 0 is past deployment: the click goes to the playing code, or nowhere at a
    // local table.
    if (GameState != 0) {
        if (LocalMode != 1)
            OnPlayLButtonDown(pixel);
        return;
    }
    (void)flags;
    // At a local table OnDeployStart must have stood the default army up first; it is what sets
    // LAYOUT_OWN.
    if (LocalMode == 1 && CResumeManager::Instance()->LayoutState != LAYOUT_OWN)
        return;
    // A watcher has no army of his own to arrange.
    if (m_bLayoutAccepted || PlayerRole == ROLE_WATCHER)
        return;
    const CBasePoint point = PointAtPixel(pixel);
    CBasePiece piece;
    if (!HasPieceAt(point, &piece))
        return;
    if (piece.GetOwner() != Players()->GetMyViewSeat()) {
        PlaySoundId(kSoundRefused);
        return;
    }
    // The first click only marks the piece. Empty cells and foreign pieces were turned away above,
    // so the second click is on one of the user's own pieces too.
    if (!m_bPicked) {
        m_vecSelection.push_back(point.GetCode());
        m_ptPicked = point;
        m_bPicked = true;
        m_vecLegalTarget.clear();
        m_vecIllegalTarget.clear();
        Redraw();
        PlaySoundId(kSoundClick);
        return;
    }
    m_ptTarget = point;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    const auto rule = CSingletonGameParas::getRuleFactory()->CreateArmyRule(point, diagram);
    // A forbidden swap drops the pick as well, so the next click starts a new pair.
    if (!rule->CheckDeploySwap(m_ptPicked, m_ptTarget, this)) {
        m_vecSelection.clear();
        m_bPicked = false;
        m_bHoverTarget = false;
        Redraw();
        return;
    }
    m_vecSelection.push_back(m_ptTarget.GetCode());
    diagram->SwapPieces(m_ptPicked, m_ptTarget);
    PlaySoundId(kSoundClick);
    // This holds up the game thread between the two click sounds; no other message is handled
    // meanwhile.
    Sleep(kSwapPauseMs);
    PlaySoundId(kSoundClick);
    Redraw();
    m_bPicked = false;
    m_bHoverTarget = false;
    m_vecSelection.clear();
}

// ---- playing

void CArmyBoardWindow::Pick(CBasePoint point) {
    // m_bPicked lasts until a move is sent, while m_bPicking lasts only while the button is held
    // and marks a possible drag.
    m_bPicked = true;
    m_bPicking = true;
    m_ptPicked = point;
    m_ptTarget = point;
    m_vecSelection.assign(1, point.GetCode());
    // The judgements were made for the piece picked before.
    m_vecLegalTarget.clear();
    m_vecIllegalTarget.clear();
    Redraw();
}

// Checks the move by the local rules and sends it. The diagram is not changed here: the piece
// moves when the move comes back as a message and OnMove applies it.
void CArmyBoardWindow::MakeMove(CBasePoint target) {
    m_ptTarget = target;
    m_bPicking = false;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    const CBasePiece* moving = GetPieceAt(m_ptPicked);
    MoveRecord record;
    record.code = MOVE_STEP;
    record.seat = Players()->GetMySeat();
    // On the way out, result carries the kind of the moving piece; in a received step OnMove reads
    // it as the outcome of the fight.
    record.result = moving ? moving->GetKind() : std::int16_t{0};
    record.from = m_ptPicked.GetCode();
    record.to = m_ptTarget.GetCode();
    record.time = CPlayerTimeControl::Instance()->m_nElapsed;
    record.round = diagram->GetRound();
    const auto rule = CSingletonGameParas::getRuleFactory()->CreateRule(target, diagram);
    // After a refusal m_bPicked and m_ptPicked stay as they are, so the user can try another
    // target with the same piece.
    if (!rule->CheckMoveRecord(record, this, 0)) {
        PlaySoundId(kSoundRefused);
        m_vecSelection.clear();
        return;
    }
    m_bHoverTarget = false;
    m_bPicked = false;
    m_ptPicked = NoPoint();
    MessageHeader header;
    header.type = MSG_MOVE;
    // The length is the record's size on the wire, which need not equal its size in memory.
    header.length = static_cast<std::int32_t>(WireSize<MoveRecord>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &record);
    // Blocks further clicks until the user's own move comes back, play starts anew or a catch-up
    // ends.
    m_bWaiting = true;
}

void CArmyBoardWindow::OnPlayLButtonDown(CPoint pixel) {
    // A click counts only when a move of the user's could be sent now: not while one is on its
    // way, nor while the server resends the game, outside play, for a watcher or while the
    // connection is being made again.
    if (m_bWaiting || CatchUpMode == 2 || GameState != 2 || PlayerRole == ROLE_WATCHER ||
        Reconnecting == 1) {
        PlaySoundId(kSoundRefused);
        return;
    }
    const CBasePoint point = PointAtPixel(pixel);
    if (!IsValidPoint(point))
        return;
    if (!Players()->IsMyTurn()) {
        PlaySoundId(kSoundRefused);
        return;
    }
    if (!m_bPicked) {
        if (!HasPieceAt(point))
            return;
        if (!CanSelectPiece(point)) {
            PlaySoundId(kSoundRefused);
            return;
        }
        Pick(point);
        return;
    }
    // For an empty cell the verdict is the one OnPlayMouseMove left in m_bHoverTarget; MakeMove
    // has the rule check the full record again.
    if (!HasPieceAt(point)) {
        if (!m_bHoverTarget) {
            PlaySoundId(kSoundRefused);
            ShowTip("此处不能落子", true);
            return;
        }
        MakeMove(point);
        return;
    }
    m_vecLegalTarget.clear();
    m_vecIllegalTarget.clear();
    // An attack is considered before a new pick. If the pieces may fight, a camp still protects
    // its occupant; if they may not, the click can only choose another piece of the user's own.
    if (CSingletonGameParas::getDiagram()->CanAttack(m_ptPicked, point)) {
        if (IsCampPoint(point.GetX(), point.GetY())) {
            PlaySoundId(kSoundRefused);
            ShowTip("不能吃行营里的棋子！", true);
            return;
        }
        MakeMove(point);
        return;
    }
    if (CanSelectPiece(point)) {
        // While the button is held this call comes from a drag released over another own piece,
        // and that does not change the pick.
        if (!m_bPicking)
            Pick(point);
        return;
    }
    PlaySoundId(kSoundRefused);
    ShowTip("落点无效", true);
}

// Lets a piece be dragged: the press picks it, and a release on another cell is handed to
// OnLButtonDown as the second click.
void CArmyBoardWindow::OnLButtonUp(UINT flags, CPoint pixel) {
    if (!m_bPicking)
        return;
    const CBasePoint point = PointAtPixel(pixel);
    // A release away from the pressed piece is a click there: the piece was dragged.
    if (point.IsDifferent(m_ptPicked))
        OnLButtonDown(flags, pixel);
    // Comes last, because the click handler reads m_bPicking to tell a drag from a separate click.
    SetPicking(false);
}

void CArmyBoardWindow::OnMouseMove(UINT, CPoint pixel) {
    if (GameState != 0 && LocalMode != 1)
        OnPlayMouseMove(pixel);
}

void CArmyBoardWindow::OnPlayMouseMove(CPoint pixel) {
    // These are the conditions under which a click would be refused, so the cursor promises
    // nothing then.
    if (m_bWaiting || CatchUpMode == 2 || GameState != 2 || PlayerRole == ROLE_WATCHER ||
        Reconnecting == 1 || !Players()->IsMyTurn()) {
        SetCursor(m_hArrow);
        return;
    }
    if (!m_bPicked)
        return;
    const CBasePoint point = PointAtPixel(pixel);
    if (!IsValidPoint(point)) {
        if (!m_bPicking)
            SetCursor(m_hArrow);
        // Leaving the field takes back the marked target; the redraw is made only if one was
        // marked.
        if (m_bHoverTarget) {
            m_bHoverTarget = false;
            m_vecSelection.assign(1, m_ptPicked.GetCode());
            Redraw();
        }
        return;
    }
    if (CanMoveTo(point)) {
        // The mouse is still over the target already marked, so nothing needs redrawing.
        if (m_bHoverTarget && m_ptTarget.IsSame(point))
            return;
        m_bHoverTarget = true;
        if (!m_bPicking)
            SetCursor(m_hCross);
        if (m_ptTarget.IsSame(point)) {
            m_vecSelection = {m_ptPicked.GetCode(), m_ptTarget.GetCode()};
            return;
        }
        m_ptTarget = point;
        m_vecSelection = {m_ptPicked.GetCode(), m_ptTarget.GetCode()};
        Redraw();
        return;
    }
    if (!m_bPicking)
        SetCursor(m_hArrow);
    // Forgetting the target makes the next legal cell count as a new one, so it is marked and
    // redrawn.
    m_ptTarget = NoPoint();
    if (m_bHoverTarget) {
        m_bHoverTarget = false;
        m_vecSelection.assign(1, m_ptPicked.GetCode());
        Redraw();
    } else {
        m_vecSelection.clear();
    }
}

// ---- the context menu

void CArmyBoardWindow::OnRButtonDown(UINT, CPoint) {
    CMenu menu;
    if (!menu.LoadMenu(kContextMenuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The menu is placed in screen coordinates, while the handler's own point is relative to the
    // window; hence the cursor is asked.
    POINT cursor{};
    GetCursorPos(&cursor);
    // The board is given as the owner, so the chosen command arrives in OnCommand below.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CArmyBoardWindow::OpenHelp() {
    // The address goes to the browser as one argument; an empty one opens nothing.
    ShellExecute(0, "open", "IExplore.exe", HelpUrl, nullptr, SW_SHOWNORMAL);
}

BOOL CArmyBoardWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word holds the command's id. The sound entry opens the same options dialog as the
    // options entry.
    switch (LOWORD(wParam)) {
    case kCommandLeave:
        ShowLeaveDialog();
        return TRUE;
    case kCommandOptions:
    case kCommandSound:
        ShowOptions();
        return TRUE;
    case kCommandHelp:
        OpenHelp();
        return TRUE;
    default:
        return CArmyBoard::OnCommand(wParam, lParam);
    }
}
