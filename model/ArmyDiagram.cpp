/*
 * Changes the pieces on the board for the default deployment, a swap of two pieces and a move
 * record. A move is first recorded; then, unless its code is MOVE_FORFEIT or MOVE_ARMY_OUT, either
 * ResolveLocally works out the fight or the record's result picks which pieces fall, leave and
 * move. Fallen pieces are recorded before they are removed, while they still stand on their
 * points.
 */
#include "model/ArmyDiagram.h"

#include "model/ArmyPiece.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"

#include <memory>

// Bombs in row 5, mines in row 6, the flag in the headquarters (7, 16): every placement rule
// of the deployment holds from the start.
const CArmyDiagram::DefaultCell CArmyDiagram::kDefaultArmy[25] = {
    {6, 11, 1},  {7, 11, 1}, {8, 11, 2},  {9, 11, 7},   {10, 11, 1}, {6, 12, 2},  {8, 12, 6},
    {10, 12, 2}, {6, 13, 3}, {7, 13, 6},  {9, 13, 5},   {10, 13, 3}, {6, 14, 4},  {8, 14, 5},
    {10, 14, 4}, {6, 15, 0}, {7, 15, 9},  {8, 15, 8},   {9, 15, 7},  {10, 15, 0}, {6, 16, -1},
    {7, 16, -2}, {8, 16, 3}, {9, 16, -1}, {10, 16, -1},
};

void CArmyDiagram::PlaceDefaultArmy(std::int16_t seat) {
    const bool faceDown =
        HiddenPieces == -1 && seat != CSingletonGameParas::getPlayerManager()->GetMyViewSeat();
    const std::int16_t visible = faceDown ? 0 : 1;
    for (const DefaultCell& cell : kDefaultArmy)
        PlacePiece(CBasePoint(cell.x, cell.y),
                   std::make_unique<CArmyPiece>(cell.kind, seat, visible), true);
}

void CArmyDiagram::SwapPieces(const CBasePoint& a, const CBasePoint& b) {
    const auto first = m_mapPosition.find(a.GetCode());
    const auto second = m_mapPosition.find(b.GetCode());
    if (first == m_mapPosition.end() || second == m_mapPosition.end())
        return;
    // The map keys stay and only the pieces change places, so Occupy is called for both points
    // with what each now holds.
    std::swap(first->second, second->second);
    Occupy(first->first, first->second);
    Occupy(second->first, second->second);
}

void CArmyDiagram::ApplyMoveRecord(const MoveRecord& record, CBaseBoard* extra) {
    RecordMove(record);
    if (record.code == MOVE_FORFEIT || record.code == MOVE_ARMY_OUT)
        return;

    const std::int16_t round = record.round;
    const std::int16_t seat = record.seat;
    // A result-5 record carries its points in the low halves, in a replay too.
    const CBasePoint from = CBasePoint::FromCode(record.FromPoint());
    const CBasePoint to = CBasePoint::FromCode(record.ToPoint());

    // In this mode record.result is not read: the outcome comes from ResolveLocally, the one place
    // here where extra is used.
    if (LocalMode == 1) {
        ResolveLocally(round, seat, from, to, extra);
        return;
    }

    switch (record.result) {
    case FIGHT_PLAIN:
        RemovePieceAtStep(round, seat, from, true);
        MovePieceAtStep(round, seat, from, to, true);
        break;
    case FIGHT_BOTH_REMOVED:
        RecordFallenPiece(round, seat, from, 0);
        RecordFallenPiece(round, seat, to, 0);
        RemovePieceAtStep(round, seat, from, true);
        RemovePieceAtStep(round, seat, to, true);
        break;
    // Taking the flag changes the board as any other win does: the piece at the target falls and
    // the attacker moves in.
    case FIGHT_ATTACKER_WINS:
    case FIGHT_FLAG_TAKEN:
        RecordFallenPiece(round, seat, to, 0);
        RemovePieceAtStep(round, seat, from, true);
        RemovePieceAtStep(round, seat, to, true);
        MovePieceAtStep(round, seat, from, to, true);
        break;
    case FIGHT_DEFENDER_WINS:
        RecordFallenPiece(round, seat, from, 0);
        RemovePieceAtStep(round, seat, from, true);
        break;
    case FIGHT_BOTH_REMOVED_FLAGS_SHOWN:
        ApplyFlagsShown(record);
        break;
    case FIGHT_BOTH_REMOVED_IF_PRESENT:
        // Only the start point is tested. When it is empty the pieces stay as they are, though
        // RecordMove has already run.
        if (GetPieceAt(&from)) {
            RecordFallenPiece(round, seat, from, 0);
            RecordFallenPiece(round, seat, to, 0);
            RemovePieceAtStep(round, seat, from, true);
            RemovePieceAtStep(round, seat, to, true);
        }
        break;
    default:
        break;
    }
}

void CArmyDiagram::ApplyFlagsShown(const MoveRecord& record) {
    const std::int16_t round = record.round;
    const std::int16_t seat = record.seat;
    const CBasePoint from = CBasePoint::FromCode(record.FromPoint());
    const CBasePoint to = CBasePoint::FromCode(record.ToPoint());
    const CBasePiece* attacker = GetPieceAt(&from);
    const CBasePiece* defender = GetPieceAt(&to);
    if (!attacker || !defender)
        return;
    // The owners are read now because the removals below may end the life of both pieces, and the
    // flags still need them.
    const std::int16_t attackerOwner = attacker->GetOwner();
    const std::int16_t defenderOwner = defender->GetOwner();
    RecordFallenPiece(round, seat, from, 0);
    RecordFallenPiece(round, seat, to, 0);
    RemovePieceAtStep(round, seat, from, true);
    RemovePieceAtStep(round, seat, to, true);

    // Each army's flag is turned face up where it stands; when the attacker's flag point holds
    // nothing, the defender's is skipped as well.
    const struct {
        PointCode code;
        std::int16_t owner;
    } flags[2] = {{HighPointCode(record.from), attackerOwner},
                  {HighPointCode(record.to), defenderOwner}};
    for (const auto& flag : flags) {
        // A code of zero or less names no flag point; the other army's flag is still tried, unlike
        // after an empty point, which ends the loop.
        if (flag.code <= 0)
            continue;
        const CBasePoint point = CBasePoint::FromCode(flag.code);
        if (!GetPieceAt(&point))
            return;
        // The kind is given as the flag and not read from the piece standing there, with 1 as the
        // face-up value, as in PlaceDefaultArmy.
        AddPiece(point, KIND_FLAG, flag.owner, 1, false);
    }
}
