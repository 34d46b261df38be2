/*
 * Keeps the pieces of a table and the moves that can be replayed on them. m_vecPiece owns the
 * pieces; the position map, the grid, the step maps and the fallen lists hold plain pointers into
 * it, so a piece taken off the board stays alive for replay. A move passes through ResolveLocally,
 * which takes pieces off and puts them down under one step number, and StepBack and StepForward
 * later undo or repeat those two lists. Code that changes the position map must also call Occupy
 * or Vacate, because GetPieceAt answers grid points from the grid alone.
 */
#include "model/BaseDiagram.h"

#include "model/ArmyBoard.h"
#include "model/PieceFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/ui/MessageBox.h"

CBaseDiagram::~CBaseDiagram() = default;

// With SeatCount 4, round 3 and seat 2 give step 14, and StepBack recovers them as 14 / 4 and 14 %
// 4. This works only while the seat lies from 0 to SeatCount - 1.
std::int32_t CBaseDiagram::StepOf(std::int16_t round, std::int16_t seat) {
    return static_cast<std::int32_t>(round) * SeatCount + seat;
}

namespace {

// Needs a code that passed IsGridCode: code 1105 gives 11 * 17 + 5 = 192, and the highest, 1616,
// gives 288, the last of the 289 slots.
std::size_t GridSlot(PointCode code) {
    return static_cast<std::size_t>(code / 100 * 17 + code % 100);
}

int RailwayIndexOfCode(PointCode code) {
    return RailwayGraph::IndexOf(code / 100, code % 100);
}

} // namespace

// A code outside the grid, such as 1217 with its remainder of 17, lives in the position map alone,
// and GetPieceAt looks for it there.
void CBaseDiagram::Occupy(PointCode code, CBasePiece* piece) {
    if (!IsGridCode(code))
        return;
    m_gridPiece[GridSlot(code)] = piece;
    if (const int index = RailwayIndexOfCode(code); index >= 0)
        m_railwayOccupied |= RailwayGraph::PointSet::Of(index);
}

void CBaseDiagram::Vacate(PointCode code) {
    if (!IsGridCode(code))
        return;
    m_gridPiece[GridSlot(code)] = nullptr;
    if (const int index = RailwayIndexOfCode(code); index >= 0)
        m_railwayOccupied = m_railwayOccupied.Without(RailwayGraph::PointSet::Of(index));
}

void CBaseDiagram::VacateAll() {
    m_gridPiece.fill(nullptr);
    m_railwayOccupied = {};
}

// Erasing first is what makes this a replacement, since emplace keeps an existing entry. The
// displaced piece leaves the position but stays owned by m_vecPiece.
void CBaseDiagram::StandAt(PointCode code, CBasePiece* piece) {
    m_mapPosition.erase(code);
    m_mapPosition.emplace(code, piece);
    Occupy(code, piece);
}

CBasePiece* CBaseDiagram::AddPiece(const CBasePoint& point, PieceKind kind, std::int16_t owner,
                                   std::int16_t visible, bool rotate) {
    std::unique_ptr<CBasePiece> piece =
        CSingletonGameParas::getPieceFactory()->CreatePiece(owner, kind, visible);
    // The pointer is taken before the move below empties the unique_ptr.
    CBasePiece* const added = piece.get();
    PlacePiece(point, std::move(piece), rotate);
    return added;
}

void CBaseDiagram::PlacePiece(CBasePoint point, std::unique_ptr<CBasePiece> piece, bool rotate) {
    if (!piece)
        return;
    // The turn depends on the owner, so it has to be done while piece still holds the object.
    if (rotate)
        point =
            CSingletonGameParas::getBoard()->RotatePoint(piece->GetOwner(), ReferenceSeat, point);
    // Moving the unique_ptr into the vector, or the vector growing later, does not change the
    // piece's address, so the pointer stored here stays good.
    StandAt(point.GetCode(), piece.get());
    m_vecPiece.push_back(std::move(piece));
}

CBasePiece* CBaseDiagram::GetPieceAt(const CBasePoint* point) const {
    if (!point)
        return nullptr;
    const PointCode code = point->GetCode();
    if (IsGridCode(code))
        return m_gridPiece[GridSlot(code)];
    const auto found = m_mapPosition.find(code);
    return found == m_mapPosition.end() ? nullptr : found->second;
}

bool CBaseDiagram::HasPieceAt(const CBasePoint* point, CBasePiece* piece) const {
    const CBasePiece* standing = GetPieceAt(point);
    if (!standing)
        return false;
    if (piece)
        piece->CopyStateFrom(*standing);
    return true;
}

int CBaseDiagram::Fight(const CBasePoint& a, const CBasePoint& b) {
    const CBasePiece* attacker = GetPieceAt(&a);
    const CBasePiece* defender = GetPieceAt(&b);
    // A mutual loss is tested before Beats, so it yields 0 and not the -1 of a lost attack.
    if (!attacker || !defender || attacker->BothRemoved(*defender))
        return 0;
    return attacker->Beats(*defender) ? 1 : -1;
}

bool CBaseDiagram::CanAttack(const CBasePoint& a, const CBasePoint& b) {
    const CBasePiece* attacker = GetPieceAt(&a);
    const CBasePiece* defender = GetPieceAt(&b);
    return attacker && defender && attacker->IsEnemyOf(*defender);
}

void CBaseDiagram::RemovePieceAtStep(std::int16_t round, std::int16_t seat, const CBasePoint& point,
                                     bool record) {
    const auto found = m_mapPosition.find(point.GetCode());
    if (found == m_mapPosition.end())
        return;
    // The pointer is saved before the erase invalidates the iterator; the step map needs it so
    // that the piece can be found again.
    CBasePiece* const piece = found->second;
    m_mapPosition.erase(found);
    Vacate(point.GetCode());
    if (record)
        m_mapDeletePiece[StepOf(round, seat)].emplace(point.GetCode(), piece);
}

void CBaseDiagram::MovePieceAtStep(std::int16_t round, std::int16_t seat, const CBasePoint& from,
                                   const CBasePoint& to, bool record) {
    const std::int32_t step = StepOf(round, seat);
    // When a move is resolved, the piece has already been taken off, so it is found among this
    // step's deleted pieces. That lookup requires an earlier RemovePieceAtStep with record set,
    // for the same round, seat and point.
    CBasePiece* piece = GetPieceAt(&from);
    if (!piece) {
        const auto deleted = m_mapDeletePiece.find(step);
        if (deleted == m_mapDeletePiece.end()) {
            AfxMessageBox("ERROR! itermove=m_mapDeletePiece.end()");
            return;
        }
        const auto entry = deleted->second.find(from.GetCode());
        if (entry == deleted->second.end()) {
            AfxMessageBox("ERROR! NULL==piece");
            return;
        }
        piece = entry->second;
    }
    // A piece already standing at `to` stays.
    if (m_mapPosition.emplace(to.GetCode(), piece).second)
        Occupy(to.GetCode(), piece);
    if (record)
        m_mapPlacePiece[step].emplace(to.GetCode(), piece);
}

void CBaseDiagram::RecordFallenPiece(std::int16_t round, std::int16_t, const CBasePoint& point,
                                     int) {
    // Only a piece still standing can be listed, so this must run before the piece is taken off.
    if (CBasePiece* piece = GetPieceAt(&point))
        m_mapFallenPiece[round].push_back(piece);
}

void CBaseDiagram::RecordMove(const MoveRecord& record) {
    if (record.code == MOVE_NONE)
        return;
    m_nLastStep = m_nShownStep = StepOf(record.round, record.seat);
}

void CBaseDiagram::ResolveLocally(std::int16_t round, std::int16_t seat, const CBasePoint& from,
                                  const CBasePoint& to, CBaseBoard* extra) {
    // On an occupied target both pieces are taken off, then the survivor is put down, if there is
    // one. If the piece at 506 beats the one at 606, the step files 506 and 606 as deleted and 606
    // as placed with the attacker. After a mutual loss nothing is placed. AfterMove runs only for
    // a move to an empty point.
    if (GetPieceAt(&to)) {
        // Fight reads both standing pieces, so it has to come before the removals.
        const int outcome = Fight(from, to);
        RemovePieceAtStep(round, seat, to, true);
        RemovePieceAtStep(round, seat, from, true);
        if (outcome == 1)
            MovePieceAtStep(round, seat, from, to, true);
        else if (outcome == -1)
            MovePieceAtStep(round, seat, to, to, true); // the defender is put back
        return;
    }
    RemovePieceAtStep(round, seat, from, true);
    MovePieceAtStep(round, seat, from, to, true);
    AfterMove(round, seat, to, extra, 1);
}

void CBaseDiagram::ApplyMove(std::int16_t round, std::int16_t seat, const CBasePoint& from,
                             const CBasePoint& to, CBaseBoard* extra) {
    m_nLastStep = m_nShownStep = StepOf(round, seat);
    ResolveLocally(round, seat, from, to, extra);
}

void CBaseDiagram::ApplyMoveRecord(const MoveRecord& record, CBaseBoard* extra) {
    RecordMove(record);
    ResolveLocally(record.round, record.seat, CBasePoint::FromCode(record.from),
                   CBasePoint::FromCode(record.to), extra);
}

void CBaseDiagram::PlaceDefaultArmy(std::int16_t) {}

void CBaseDiagram::AfterMove(std::int16_t, std::int16_t, const CBasePoint&, CBaseBoard*, int) {}

void CBaseDiagram::SpareHook(int) {}

void CBaseDiagram::RemoveSeatPieces(int, std::int16_t owner, int) {
    for (auto entry = m_mapPosition.begin(); entry != m_mapPosition.end();)
        if (entry->second->GetOwner() == owner) {
            // The point is vacated first because its code is read through the iterator that the
            // erase invalidates.
            Vacate(entry->first);
            entry = m_mapPosition.erase(entry);
        } else {
            ++entry;
        }
}

void CBaseDiagram::ClearHistory() {
    m_mapPlacePiece.clear();
    m_mapDeletePiece.clear();
    m_mapPosition.clear();
    VacateAll();
    m_mapFallenPiece.clear();
    // The owning vector is emptied last, once no container here still points at its pieces.
    m_vecPiece.clear();
}

void CBaseDiagram::ClearAll() {
    m_mapFallenPiece.clear();
    m_mapPosition.clear();
    VacateAll();
    m_mapPlacePiece.clear();
    m_mapDeletePiece.clear();
    m_vecPiece.clear();
    m_nRound = 1;
}

void CBaseDiagram::StepBack(std::vector<PointCode>& cells) {
    const std::int32_t seats = SeatCount;
    const std::int32_t step = m_nShownStep;
    if (seats <= 0 || step < 2)
        return;
    cells.clear();
    const auto round = static_cast<std::int16_t>(step / seats);
    const auto seat = static_cast<std::int16_t>(step % seats);
    // The placed pieces go first: after a won attack the target's point is in both lists, and
    // MovePieceAtStep would not put the defender back on a point that is still occupied.
    if (const auto placed = m_mapPlacePiece.find(step); placed != m_mapPlacePiece.end())
        for (const auto& [code, piece] : placed->second) {
            m_mapPosition.erase(code);
            Vacate(code);
            cells.push_back(code);
        }
    if (const auto deleted = m_mapDeletePiece.find(step); deleted != m_mapDeletePiece.end())
        for (const auto& [code, piece] : deleted->second) {
            const CBasePoint point = CBasePoint::FromCode(code);
            // With the point empty, source and target being equal makes MovePieceAtStep fetch the
            // piece from this step's deleted list. Nothing is recorded, so the history stays as it
            // was for StepForward.
            MovePieceAtStep(round, seat, point, point, false);
            cells.push_back(code);
        }
    --m_nShownStep;
}

void CBaseDiagram::StepForward(std::vector<PointCode>& cells) {
    const std::int32_t seats = SeatCount;
    if (seats <= 0 || m_nShownStep == m_nLastStep)
        return;
    const std::int32_t step = ++m_nShownStep;
    cells.clear();
    // The reverse of StepBack: deletions come before placements, otherwise a winner just placed on
    // the target's point would be erased again.
    if (const auto deleted = m_mapDeletePiece.find(step); deleted != m_mapDeletePiece.end())
        for (const auto& [code, piece] : deleted->second) {
            m_mapPosition.erase(code);
            Vacate(code);
            cells.push_back(code);
        }
    if (const auto placed = m_mapPlacePiece.find(step); placed != m_mapPlacePiece.end())
        for (const auto& [code, piece] : placed->second) {
            m_mapPosition[code] = piece;
            Occupy(code, piece);
            cells.push_back(code);
        }
    m_nRound = static_cast<std::int16_t>(step / seats);
}
