// The board window's game messages: the round, the deployments, the start of play, the moves
// and their consequences, draw offers, shown pieces, the score and the catch-up.
#include "window/ArmyBoardWindow.h"

#include "window/DialogCutPiece.h"

#include "app/GameOptions.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/ResumeManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/ui/MessageBox.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageRev.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "window/BoardStateFile.h"
#include "window/DialogInformation.h"
#include "window/DialogPeace.h"
#include "window/DialogScore.h"
#include "window/DialogSet.h"
#include "window/DialogTest.h"
#include "window/GameCloseDialog.h"

#include <cstring>
#include <string>

namespace {

CPlayerManager* Players() {
    return CSingletonGameParas::getPlayerManager();
}

// The record's type fixes the length in the header, so it must be the type that belongs to the
// message: a MSG_MOVE goes with a MoveRecord.
template <class Record> void Send(std::int16_t type, const Record& record) {
    MessageHeader header;
    header.type = type;
    header.length = static_cast<std::int32_t>(WireSize<Record>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &record);
}

// The text with its one "%s" replaced by the player's nickname, read no further than its field.
std::string WithNickname(const char* format, const PlayerRecord& player) {
    const std::string name(player.nickname, strnlen(player.nickname, sizeof player.nickname));
    std::string text(format);
    // The name is put in by plain replacement, not by a formatting call, so a percent sign in a
    // nickname stays ordinary text. For a player called A, "[%s]" becomes "[A]".
    const std::size_t slot = text.find("%s");
    if (slot != std::string::npos)
        text.replace(slot, 2, name);
    return text;
}

// OnMove lowers the count before asking. With 3 moves pending it sees 2, 1 and 0, so only the
// third is announced.
bool AnnouncesMoves() {
    return PendingMoves <= 0;
}

} // namespace

LRESULT CArmyBoardWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GAMEMSG) {
        // The handler may run a modal loop in which the board itself goes away: the message is
        // held in a local and nothing of the board is touched after the handler.
        CMessageRev* received = reinterpret_cast<CMessageRev*>(wParam);
        // A null pointer is passed over, and the message still counts as handled.
        if (received) {
            // The handle is copied beforehand, since the board object may no longer exist when the
            // handler returns.
            const HWND window = GetSafeHwnd();
            OnGameMessage(received->Header(), received->BodyBytes());
            // The handlers read the body through a span into this message, so it is released only
            // after they are done.
            received->Release();
            // The state is read from the shared objects, never from this board, and only while
            // the board's window (and with it the table) still stands.
            if (::IsWindow(window))
                WriteBoardStateFile();
        }
        return 0;
    }
    return CArmyBoard::WindowProc(message, wParam, lParam);
}

void CArmyBoardWindow::ShowNotice(const char* text) {
    auto* notice = new CDialogInformation;
    notice->SetText(text);
    // From here the notice belongs to its window (and is gone at once if that cannot be made).
    notice->ShowModeless();
}

void CArmyBoardWindow::ShowHint(const char* text) {
    auto* hint = new CDialogTest;
    hint->SetText(text);
    // This dialog is created directly, so a failure leaves it without a window to own it and it is
    // deleted here.
    if (!hint->Create(CDialogTest::IDD)) {
        delete hint;
        return;
    }
    hint->ShowWindow(SW_SHOW);
}

void CArmyBoardWindow::ShowLeaveDialog() {
    auto* leave = new CGameCloseDialog();
    // The mode is set before the window is made, as in ShowDrawAnswer, where false asks for the
    // answering form.
    leave->SetRequestMode(true);
    leave->ShowModeless();
}

HWND CArmyBoardWindow::ShowDrawAnswer(std::int16_t, const char* text) {
    auto* dialog = new CDialogPeace();
    dialog->SetRequestMode(false);
    dialog->SetText(text);
    // The dialog belongs to its window from here on; one whose window could not be made is gone.
    return dialog->ShowModeless() ? dialog->GetSafeHwnd() : HWND{};
}

void CArmyBoardWindow::ShowScore(const ScoreRecord& score) {
    auto* dialog = new CDialogScore();
    // The dialog gets its own copy of the score, because it stays open after the message is gone.
    dialog->m_score = score;
    dialog->ShowModeless();
}

void CArmyBoardWindow::ShowOptions() {
    CDialogSet dialog;
    // Modal: the call returns only when the user closes the dialog, and messages are handled
    // meanwhile.
    dialog.DoModal();
}

void CArmyBoardWindow::OnGameMessage(const MessageHeader& header,
                                     std::span<const std::uint8_t> body) {
    // Handlers that need a body parse it themselves and leave the table alone if that fails, apart
    // from the count and lists OnMove updates first. Types not listed are ignored.
    switch (header.type) {
    case MSG_NEW_ROUND:
        OnNewRound();
        break;
    case MSG_NEW_ROUND_ACK:
        break;
    case MSG_DEPLOY_START:
        OnDeployStart();
        break;
    case MSG_LAYOUT:
        OnLayout(body);
        break;
    case MSG_AGREE:
        // Only the agreement for the user's own seat counts; it closes his deployment, as
        // OnLButtonDown then ignores clicks.
        if (const auto agree = ParseBody<SeatBody>(body))
            if (agree->seat == Players()->GetMySeat())
                m_bLayoutAccepted = true;
        break;
    case MSG_PLAY_START:
        OnPlayStart(body);
        break;
    case MSG_MOVE:
        OnMove(body);
        break;
    case MSG_DRAW_OFFER:
        OnDrawOffer(body);
        break;
    case MSG_DRAW_ANSWER:
        OnDrawAnswer(body);
        break;
    case MSG_SHOW_PIECE:
        OnShowPiece(body);
        break;
    case MSG_GAME_END:
        // A local table goes straight on to the next round; otherwise this message changes nothing
        // here.
        if (LocalMode == 1)
            Send(MSG_NEW_ROUND, NewRoundBody{});
        break;
    case MSG_TIMEOUT_OUT:
        GameState = 3;
        break;
    case MSG_SCORE:
        OnScore(body);
        break;
    case MSG_CATCHUP_BEGIN:
        // While this is 2, clicks on the board are refused and CheckNoMovablePiece sends nothing,
        // so resent moves cause no replies.
        CatchUpMode = 2;
        break;
    case MSG_CATCHUP_END:
        // A move still unanswered from before the catch-up no longer blocks the user's clicks.
        m_bWaiting = false;
        CatchUpMode = 1;
        break;
    default:
        break;
    }
}

void CArmyBoardWindow::OnNewRound() {
    // The board's own round state and the diagram are cleared before the acknowledgement goes out,
    // so whatever answers it meets an empty field.
    ResetRound();
    GameState = 0;
    CSingletonGameParas::getDiagram()->ClearAll();
    ShowHint("“排兵布阵”准备新一局游戏！");
    Redraw();
    Send(MSG_NEW_ROUND_ACK, SeatBody{Players()->GetMySeat(), 1});
    // A local table asks for the start of play itself, with seat 0 to begin.
    if (LocalMode == 1)
        Send(MSG_PLAY_START, SeatBody{0, 0});
}

void CArmyBoardWindow::OnDeployStart() {
    if (PlayerRole == ROLE_WATCHER)
        return;
    // This is the state that lets a local user swap pieces by clicking.
    CResumeManager::Instance()->LayoutState = LAYOUT_OWN;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    // Clearing first means that a repeated request begins again from the default army and loses
    // the swaps made so far.
    diagram->ClearAll();
    diagram->PlaceDefaultArmy(Players()->GetMyViewSeat());
    Redraw();
}

void CArmyBoardWindow::OnLayout(std::span<const std::uint8_t> body) {
    const auto layout = ParseBody<LayoutRecord>(body);
    if (!layout)
        return;
    const PlayerRecord* player = Players()->FindById(static_cast<std::uint32_t>(layout->userId));
    if (!player) {
        // The box runs a modal loop; the board is not touched after it.
        AfxMessageBox("没有找到提交布局的用户号", MB_OK);
        return;
    }
    // A layout is matched to the user by seat, so a watcher sitting behind a seat counts as its
    // owner here.
    const bool mine = player->seatno == Players()->GetMySeat();
    // With HiddenPieces at -1, other seats' pieces are hidden and a player sees his own. A watcher
    // sees those of his seat only if that player's is_permit_watch is 1. With any other value
    // nothing is hidden.
    const bool hidden = HiddenPieces == -1 &&
                        (!mine || (PlayerRole == ROLE_WATCHER && player->is_permit_watch != 1));
    // The user's own visible layout coming back means it was taken, which closes deployment.
    if (!hidden && mine)
        m_bLayoutAccepted = true;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        const CBasePoint point = CBasePoint::FromCode(layout->point[i]);
        // Entries come from the wire: one that names no point of the field is left out.
        if (!IsBoardPoint(point.GetX(), point.GetY()) || point.GetZ() != 0)
            continue;
        // A hidden piece is still stored with its kind; only its visible flag is 0.
        diagram->AddPiece(point, layout->kind[i], layout->seat, hidden ? 0 : 1, false);
    }
    Redraw();
}

void CArmyBoardWindow::OnPlayStart(std::span<const std::uint8_t> body) {
    const auto start = ParseBody<SeatBody>(body);
    if (!start)
        return;
    // A timer needs a window, but the state below is set without one too.
    if (GetSafeHwnd())
        SetTimer(kBlinkTimerId, kBlinkPeriodMs);
    GameState = 2;
    Players()->SetPlayingSeat(start->seat);
    Players()->SetTurnSeat(start->seat);
    m_bWaiting = false;
    // With HiddenPieces at -1 the pieces keep the visibility they got from OnLayout; otherwise all
    // are turned face up.
    if (HiddenPieces != -1)
        for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions())
            piece->SetVisible(1);
}

void CArmyBoardWindow::AdvanceRoundAfter(std::int16_t mover) {
    const std::int16_t colour = Players()->GetMyViewSeat();
    // The user's own move has come back, so he may click again at his next turn.
    if (mover == colour)
        m_bWaiting = false;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    // A local replay moves every seat in turn: its round ends with the last seat's move.
    if (LocalMode == 1) {
        // With 4 seats, the moves of seats 0 to 2 leave the round as it is and that of seat 3 ends
        // it.
        if (mover == SeatCount - 1)
            diagram->NextRound();
    } else if (mover == colour) {
        // Against others the round counts the user's own moves, whatever the other seats do.
        diagram->NextRound();
    }
}

void CArmyBoardWindow::OnMove(std::span<const std::uint8_t> body) {
    // The position is about to change, so verdicts made for the old one no longer hold.
    m_vecLegalTarget.clear();
    m_vecIllegalTarget.clear();
    // Each handled move is counted out, a short one too, so that a catch-up still ends with its
    // last move announced; the count never goes below 0.
    if (PendingMoves > 0)
        --PendingMoves;
    const auto parsed = ParseBody<MoveRecord>(body);
    if (!parsed)
        return;
    const MoveRecord& record = *parsed;
    if (record.code == MOVE_NONE)
        return;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    CPlayerManager* players = Players();
    const std::int16_t mover = record.seat;
    if (record.code == MOVE_STEP || record.code == MOVE_ARMY_OUT) {
        m_vecMovePath.clear();
        m_vecLastMove = {record.FromPoint(), record.ToPoint()};
        m_vecSelection.clear();
        std::int16_t captured = -1;
        // The flag's owner has to be read now, while his piece still stands on the target;
        // applying the move changes that cell. The -1 means that no flag fell.
        if (record.code == MOVE_STEP && record.result == FIGHT_FLAG_TAKEN) {
            const CBasePoint to = CBasePoint::FromCode(record.ToPoint());
            if (const CBasePiece* taken = diagram->GetPieceAt(&to))
                captured = taken->GetOwner();
        }
        ApplyMoveResult(record);
        if (AnnouncesMoves())
            PlaySoundId(kSoundMove);
        if (captured >= 0) {
            // A seat that lost its flag loses its remaining pieces too, during a catch-up as well;
            // only the sound and the notice wait for announced moves.
            diagram->RemoveSeatPieces(0, captured, 0);
            const PlayerRecord* capturedPlayer = players->FindByViewSeat(captured);
            if (AnnouncesMoves() && players->FindByViewSeat(mover) && capturedPlayer) {
                PlaySoundId(kSoundMove);
                ShowNotice(WithNickname("[%s]的阵地被敌军占领！", *capturedPlayer).c_str());
            }
        }
        // The seat that gave up or was put out is cleared in the same way, and the result chooses
        // between the two texts.
        if (record.code == MOVE_ARMY_OUT) {
            diagram->RemoveSeatPieces(0, mover, 0);
            const PlayerRecord* moverPlayer = players->FindByViewSeat(mover);
            if (AnnouncesMoves() && moverPlayer) {
                PlaySoundId(kSoundMove);
                ShowNotice(WithNickname(record.result == ARMY_OUT_THIRD_TIMEOUT
                                            ? "[%s]多次贻误战机，只好以死谢罪！"
                                            : "可怜[%s]出师未捷身先死！！只可惜是中途认输！",
                                        *moverPlayer)
                               .c_str());
            }
        }
        AdvanceRoundAfter(mover);
        // The turn passes on before CheckNoMovablePiece runs at the end, so that check looks at
        // the player who is to move next.
        players->NextTurn(true);
    } else if (record.code == MOVE_FORFEIT) {
        // A forfeited turn has no from and to, so the marks of the last move are taken away. Here
        // the turn passes before the record is applied, unlike for a step.
        m_vecLastMove.clear();
        players->NextTurn(true);
        ApplyMoveResult(record);
        AdvanceRoundAfter(mover);
        if (AnnouncesMoves()) {
            PlaySoundId(kSoundMove);
            if (const PlayerRecord* moverPlayer = players->FindByViewSeat(mover))
                ShowHint(WithNickname("[%s]放弃了上一步的走子资格!", *moverPlayer).c_str());
        }
    }
    Redraw();
    // Must follow the removals above: they may have taken the last movable pieces off the field.
    CheckNoMovablePiece(record);
    if (m_pCutPiece && m_pCutPiece->GetSafeHwnd())
        m_pCutPiece->Refresh();
}

void CArmyBoardWindow::SendGameEnd(std::int16_t hasWinner, std::int16_t winnerSeat) {
    // A draw is sent as hasWinner 0 with seat -1, a win as 1 with the winner's seat.
    GameEndBody end;
    end.hasWinner = hasWinner;
    end.winnerSeat = winnerSeat;
    Send(MSG_GAME_END, end);
}

void CArmyBoardWindow::ApplyMoveResult(const MoveRecord& record) {
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    const auto rule = CSingletonGameParas::getRuleFactory()->CreateRule(CBasePoint(), diagram);
    // The rule is asked before the record is applied, so it judges the position in which the move
    // was made.
    const bool roundOver = rule->CheckArmyOut(record, this);
    diagram->ApplyMoveRecord(record, this);
    CPlayerManager* players = Players();
    // Every player's board receives the move, but only the one whose seat made it goes on, so the
    // end of the game is reported from one place.
    if (record.seat != players->GetMyViewSeat())
        return;
    // A shown game record is replayed, not played: its end asks for no new round.
    if (roundOver && CResumeManager::Instance()->LayoutState != LAYOUT_RECORD) {
        std::int16_t winnerColour = players->GetMyViewSeat();
        // When the mover goes out, the next seat is named the winner: with 4 seats, seat 3 gives
        // (3 + 1) % 4 = 0. The test of SeatCount avoids a division by zero.
        if (record.code == MOVE_ARMY_OUT)
            winnerColour = SeatCount > 0 ? static_cast<std::int16_t>((record.seat + 1) % SeatCount)
                                         : static_cast<std::int16_t>(record.seat + 1);
        const PlayerRecord* winner =
            record.code == MOVE_ARMY_OUT ? players->FindByViewSeat(winnerColour) : players->GetMe();
        // The message carries the winner's own seat number; the view seat stands in if no player
        // is found for it.
        SendGameEnd(1, winner ? winner->seatno : winnerColour);
    }
    Redraw();
}

void CArmyBoardWindow::CheckNoMovablePiece(const MoveRecord& record) {
    // A local replay only shows moves; nobody there gives up.
    if (LocalMode == 1)
        return;
    // Asks only for a player at his own turn in live play. A record that already ends an army is
    // left out, so no second message follows from it.
    if (record.code == MOVE_ARMY_OUT ||
        (record.code == MOVE_STEP && record.result == FIGHT_FLAG_TAKEN) || CatchUpMode == 2 ||
        !Players()->IsMyTurn() || PlayerRole != ROLE_PLAYER)
        return;
    const std::int16_t colour = Players()->GetMyViewSeat();
    const auto movable = [](const CBasePiece* piece) {
        return piece->GetKind() != KIND_MINE && piece->GetKind() != KIND_FLAG;
    };
    bool othersCanMove = false;
    for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions()) {
        if (!movable(piece))
            continue;
        // One movable piece of the user's own is enough to play on.
        if (piece->GetOwner() == colour)
            return;
        othersCanMove = true;
    }
    // If the user has only mines and the flag left while another seat can still move, he gives up;
    // if nobody can move, the game is reported as a draw.
    if (othersCanMove) {
        MoveRecord giveUp;
        // Giving up travels as an ordinary move message, so it takes effect when it comes back
        // through OnMove.
        giveUp.code = MOVE_ARMY_OUT;
        giveUp.seat = colour;
        giveUp.result = ARMY_OUT_GAVE_UP;
        giveUp.from = 0;
        giveUp.to = 0;
        giveUp.time = 0;
        giveUp.round = CSingletonGameParas::getDiagram()->GetRound();
        Send(MSG_MOVE, giveUp);
    } else {
        SendGameEnd(0, -1);
    }
}

void CArmyBoardWindow::OnDrawOffer(std::span<const std::uint8_t> body) {
    if (LocalMode == 1)
        return;
    const auto offer = ParseBody<DrawBody>(body);
    // A watcher's answer would not be sent: he is not asked.
    if (!offer || offer->seat == Players()->GetMySeat() || PlayerRole == ROLE_WATCHER)
        return;
    const PlayerRecord* player = Players()->FindBySeat(offer->seat);
    if (!player)
        return;
    // One question per offering seat: a flood of offers must not pile up dialogs.
    if (const auto open = m_drawAnswers.find(offer->seat);
        open != m_drawAnswers.end() && ::IsWindow(open->second))
        return;
    // Replaces the handle of a dialog closed earlier, so a seat may offer again once its last
    // question has been answered.
    m_drawAnswers[offer->seat] =
        ShowDrawAnswer(offer->seat, WithNickname("“%s”要和棋，您同意么？", *player).c_str());
}

void CArmyBoardWindow::OnDrawAnswer(std::span<const std::uint8_t> body) {
    const auto answer = ParseBody<DrawBody>(body);
    if (!answer)
        return;
    const bool mine = answer->seat == Players()->GetMySeat();
    // Only the board of the player who agreed sends the end, so it goes out once. A refusal is
    // shown to everyone but the one who refused.
    if (answer->agree != 0 && mine)
        SendGameEnd(0, -1);
    else if (answer->agree == 0 && !mine)
        ShowNotice("对方不同意和棋！");
}

void CArmyBoardWindow::OnShowPiece(std::span<const std::uint8_t> body) {
    const auto shown = ParseBody<ShowPieceBody>(body);
    if (!shown)
        return;
    const CBasePoint point = CBasePoint::FromCode(shown->point);
    // The point comes from the wire, so it is held to the same test as the entries of a layout.
    if (!IsBoardPoint(point.GetX(), point.GetY()) || point.GetZ() != 0)
        return;
    // The piece is added face up whatever HiddenPieces says.
    CSingletonGameParas::getDiagram()->AddPiece(point, shown->kind, shown->seat, 1, false);
}

void CArmyBoardWindow::OnScore(std::span<const std::uint8_t> body) {
    const auto score = ParseBody<ScoreRecord>(body);
    if (!score)
        return;
    GameState = 3;
    ShowScore(*score);
    // The score window is modeless, so this runs while it is still open, and state 0 makes the
    // board treat clicks as deployment again.
    GameState = 0;
}
