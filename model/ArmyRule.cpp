#include "model/ArmyRule.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/ArmyPiece.h"
#include "model/BoardGeometry.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace {

using RailwayGraph::PointSet;

constexpr int kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}; // up, down, left, right

struct CornerEntry {
    CArmyRule::Direction direction;
    std::int16_t nx, ny;
    std::int16_t cx, cy;
    CArmyRule::Direction cornerDirection;
};

// A run that reaches (nx, ny) going `direction` may take the curved link to (cx, cy) and go on
// in `cornerDirection`.
constexpr CornerEntry kCorners[8] = {
    {CArmyRule::UP, 6, 10, 5, 10, CArmyRule::LEFT},
    {CArmyRule::UP, 10, 10, 11, 10, CArmyRule::RIGHT},
    {CArmyRule::DOWN, 6, 6, 5, 6, CArmyRule::LEFT},
    {CArmyRule::DOWN, 10, 6, 11, 6, CArmyRule::RIGHT},
    {CArmyRule::LEFT, 10, 6, 10, 5, CArmyRule::UP},
    {CArmyRule::LEFT, 10, 10, 10, 11, CArmyRule::DOWN},
    {CArmyRule::RIGHT, 6, 6, 6, 5, CArmyRule::UP},
    {CArmyRule::RIGHT, 6, 10, 6, 11, CArmyRule::DOWN},
};

// kCorners by direction and railway index of the point reached, -1 where there is no link.
constexpr auto kCornerAt = [] {
    std::array<std::array<std::int8_t, RailwayGraph::kPointCount>, 4> table{};
    for (auto& row : table)
        for (auto& entry : row)
            entry = -1;
    for (int i = 0; i < 8; ++i)
        table[kCorners[i].direction]
             [static_cast<std::size_t>(RailwayGraph::IndexOf(kCorners[i].nx, kCorners[i].ny))] =
                 static_cast<std::int8_t>(i);
    return table;
}();

// The railway index of each corner point.
constexpr auto kCornerIndex = [] {
    std::array<std::int8_t, 8> table{};
    for (int i = 0; i < 8; ++i)
        table[static_cast<std::size_t>(i)] =
            static_cast<std::int8_t>(RailwayGraph::IndexOf(kCorners[i].cx, kCorners[i].cy));
    return table;
}();

// By direction and railway index: the point one step on, a centre gap stepped over, as a
// railway index, -1 where the step leaves the railway.
constexpr auto kNextAt = [] {
    std::array<std::array<std::int8_t, RailwayGraph::kPointCount>, 4> table{};
    for (int direction = 0; direction < 4; ++direction)
        for (int index = 0; index < RailwayGraph::kPointCount; ++index) {
            int x = RailwayGraph::XOf(index) + kStep[direction][0];
            int y = RailwayGraph::YOf(index) + kStep[direction][1];
            if (BoardGeometry::IsCentreGap(x, y)) {
                x += kStep[direction][0];
                y += kStep[direction][1];
            }
            table[static_cast<std::size_t>(direction)][static_cast<std::size_t>(index)] =
                static_cast<std::int8_t>(RailwayGraph::IndexOf(x, y));
        }
    return table;
}();

// Is `target` strictly beyond (x, y) in `direction`?
bool Beyond(const CBasePoint& target, int x, int y, CArmyRule::Direction direction) {
    switch (direction) {
    case CArmyRule::UP:
        return target.y < y;
    case CArmyRule::DOWN:
        return target.y > y;
    case CArmyRule::LEFT:
        return target.x < x;
    case CArmyRule::RIGHT:
        return target.x > x;
    }
    return false;
}

// The two side directions of a run, the one towards the target first.
void SideDirections(CArmyRule::Direction direction, const CBasePoint& target, int x, int y,
                    CArmyRule::Direction sides[2]) {
    if (direction == CArmyRule::UP || direction == CArmyRule::DOWN) {
        const bool rightFirst = target.x > x;
        sides[0] = rightFirst ? CArmyRule::RIGHT : CArmyRule::LEFT;
        sides[1] = rightFirst ? CArmyRule::LEFT : CArmyRule::RIGHT;
    } else {
        const bool downFirst = target.y > y;
        sides[0] = downFirst ? CArmyRule::DOWN : CArmyRule::UP;
        sides[1] = downFirst ? CArmyRule::UP : CArmyRule::DOWN;
    }
}

} // namespace

namespace {
void* g_spareRule = nullptr;
}

void* CArmyRule::operator new(std::size_t size) {
    if (size == sizeof(CArmyRule) && g_spareRule)
        return std::exchange(g_spareRule, nullptr);
    return ::operator new(size);
}

void CArmyRule::operator delete(void* block, std::size_t size) {
    if (size == sizeof(CArmyRule) && !g_spareRule)
        g_spareRule = block;
    else
        ::operator delete(block);
}

bool CArmyRule::CheckMoveRecord(const MoveRecord& record, CBaseBoard* board, int) {
    return CheckMoveCore(CBasePoint::FromCode(record.FromPoint()),
                         CBasePoint::FromCode(record.ToPoint()), board);
}

bool CArmyRule::CheckMove(std::int16_t, CBasePoint from, CBasePoint to, CBaseBoard* board, int) {
    return CheckMoveCore(from, to, board);
}

bool CArmyRule::IsFlagAt(int, int, CBasePoint point, CBaseBoard* board) {
    CArmyPiece piece;
    return board->HasPieceAt(point, &piece) && piece.GetKind() == KIND_FLAG;
}

bool CArmyRule::CheckMoveCore(CBasePoint from, CBasePoint to, CBaseBoard* board) {
    m_vecPath.clear();
    m_vecPath.push_back(from.GetCode());
    m_vecPath.push_back(to.GetCode());
    m_ptFrom = from;
    m_ptTo = to;

    const bool railway =
        BoardGeometry::IsRailwayPoint(from.x, from.y) && BoardGeometry::IsRailwayPoint(to.x, to.y);
    // Off the railway only one step can be legal, whatever stands where; the verdict and the
    // route are the same whichever of the tests below refuses a move, so this one goes first.
    if (!railway) {
        const int dx = std::abs(to.x - from.x);
        const int dy = std::abs(to.y - from.y);
        const bool camp =
            BoardGeometry::IsCampPoint(from.x, from.y) || BoardGeometry::IsCampPoint(to.x, to.y);
        if (camp ? dx > 1 || dy > 1 : dx + dy != 1)
            return false;
    }

    CArmyPiece mover;
    CArmyPiece target;
    board->HasPieceAt(from, &mover);
    const bool targetTaken = board->HasPieceAt(to, &target);
    // Never onto a piece of one's own side or of the partner's.
    if (targetTaken && !mover.IsEnemyOf(target))
        return false;
    // Only the user's own pieces are known; any other piece is judged as an engineer.
    const PieceKind kind =
        mover.GetOwner() == CSingletonGameParas::getPlayerManager()->GetMyViewSeat()
            ? mover.GetKind()
            : KIND_ENGINEER;
    if (kind == KIND_FLAG || kind == KIND_MINE)
        return false;
    return !railway || FindRailwayPath(from, to, kind == KIND_ENGINEER, board);
}

bool CArmyRule::FindRailwayPath(CBasePoint from, CBasePoint to, bool engineer, CBaseBoard* board) {
    m_vecPath.clear();
    m_ptFrom = from;
    m_ptTo = to;
    m_chain = {};
    m_nDepth = 0;
    m_nReachKnown = -1;
    m_nTargetIndex = RailwayGraph::IndexOf(to.x, to.y);
    const int start = RailwayGraph::IndexOf(from.x, from.y);
    m_nStartIndex = start;
    // No run leaves the railway, so a run between points of which one is not on it never ends.
    if (m_nTargetIndex < 0 || start < 0)
        return false;
    m_occupied = board->RailwayPieces();
    m_free = PointSet::All().Without(m_occupied | PointSet::Of(start));
    SearchSets sets;
    m_pSets = &sets;

    Direction order[4];
    if (to.x != from.x) {
        const Direction ahead = to.x > from.x ? RIGHT : LEFT;
        order[0] = ahead;
        order[1] = to.y > from.y ? DOWN : UP;
        order[2] = to.y > from.y ? UP : DOWN;
        order[3] = ahead == RIGHT ? LEFT : RIGHT;
    } else {
        order[0] = to.y > from.y ? DOWN : UP;
        order[1] = to.y > from.y ? UP : DOWN;
        order[2] = RIGHT;
        order[3] = LEFT;
    }
    bool found = false;
    for (const Direction direction : order)
        if (Run(direction, start, from.z, engineer)) {
            found = true;
            break;
        }
    m_pSets = nullptr;
    if (!found)
        m_vecPath.clear();
    return found;
}

const RailwayGraph::PointSet& CArmyRule::Reach(int depth) {
    if (m_nReachKnown < 0) {
        m_pSets->reach[0] = RailwayGraph::Flood(PointSet::Of(m_nTargetIndex), m_free);
        m_nReachKnown = 0;
    }
    for (; m_nReachKnown < depth; ++m_nReachKnown)
        m_pSets->reach[static_cast<std::size_t>(m_nReachKnown + 1)] = WithoutPoint(
            m_pSets->reach[static_cast<std::size_t>(m_nReachKnown)],
            m_pSets->chainIndex[static_cast<std::size_t>(m_nReachKnown)], m_nTargetIndex);
    return m_pSets->reach[static_cast<std::size_t>(depth)];
}

bool CArmyRule::TargetReachable(int index) {
    // The start point is not among the free points, so its neighbours are asked.
    return m_nDepth == 0 ? RailwayGraph::Neighbours(index).Intersects(Reach(0))
                         : Reach(m_nDepth).Has(index);
}

bool CArmyRule::Run(Direction direction, int index, int z, bool engineer) {
    // Off the railway, or already on the chain of this attempt.
    if (index < 0 || m_chain.Has(index))
        return false;
    const PointCode code = z * 10000 + RailwayGraph::CodeOf(index);
    if (index == m_nTargetIndex) {
        m_vecPath.push_back(code);
        return true;
    }
    if (m_occupied.Has(index) && index != m_nStartIndex)
        return false; // pieces block the railway; the mover's own start point does not
    // A run from here could only succeed along railway points that are free and not yet on
    // the chain; when the target cannot be reached that way, every try below would fail.
    if (!TargetReachable(index))
        return false;

    m_vecPath.push_back(code);
    m_chain |= PointSet::Of(index);
    // The tries of the other directions from a point put the same point at the same depth
    // again: the sets worked out beyond it still hold, and only another point makes them stale.
    auto& joining = m_pSets->chainIndex[static_cast<std::size_t>(m_nDepth)];
    if (m_nReachKnown > m_nDepth && joining != index)
        m_nReachKnown = m_nDepth;
    joining = static_cast<std::int8_t>(index);
    ++m_nDepth;

    const int next = kNextAt[direction][static_cast<std::size_t>(index)];
    // Past the end of a line every run fails, and no curved link starts there.
    const CornerEntry* corner = nullptr;
    int cornerIndex = -1;
    bool found = false;
    if (next >= 0) {
        const int cornerId = kCornerAt[direction][static_cast<std::size_t>(next)];
        if (cornerId >= 0) {
            corner = &kCorners[cornerId];
            cornerIndex = kCornerIndex[static_cast<std::size_t>(cornerId)];
        }
        if (engineer) {
            if (corner && Run(corner->cornerDirection, cornerIndex, 0, false))
                found = true;
            if (!found) {
                const int nx = RailwayGraph::XOf(next);
                const int ny = RailwayGraph::YOf(next);
                Direction sides[2];
                SideDirections(direction, m_ptTo, nx, ny, sides);
                const bool straightFirst = Beyond(m_ptTo, nx, ny, direction);
                const Direction ordered[3] = {straightFirst ? direction : sides[0],
                                              straightFirst ? sides[0] : sides[1],
                                              straightFirst ? sides[1] : direction};
                for (const Direction tried : ordered)
                    // A run that would step past the end of a line from the next point fails
                    // there, unless that point is the target: it is not tried.
                    if ((kNextAt[tried][static_cast<std::size_t>(next)] >= 0 ||
                         next == m_nTargetIndex) &&
                        Run(tried, next, z, true)) {
                        found = true;
                        break;
                    }
            }
        } else {
            found = Run(direction, next, z, false);
        }
        if (!found && corner)
            found = Run(corner->cornerDirection, cornerIndex, 0, engineer) ||
                    (engineer && Run(direction, cornerIndex, 0, true));
    }
    if (found)
        return true;
    --m_nDepth;
    m_vecPath.pop_back();
    m_chain = m_chain.Without(PointSet::Of(index));
    return false;
}

bool CArmyRule::IsRoundOver() const {
    const CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    return SeatCount == 2 || (players->GetSeatState(0) == 1 && players->GetSeatState(2) == 1) ||
           (players->GetSeatState(1) == 1 && players->GetSeatState(3) == 1);
}

bool CArmyRule::CheckArmyOut(const MoveRecord& record, CBaseBoard* board) {
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    if (record.code == MOVE_ARMY_OUT) {
        players->SetSeatState(record.seat, 1);
        return IsRoundOver();
    }
    if (record.code != MOVE_FORFEIT) {
        CheckMoveRecord(record, board, 0);
        board->m_vecMovePath = m_vecPath.ToVector();
    }
    // A replayed round ends on a flag by the record's from and to as they stand: the low halves
    // of a result-5 record are not taken apart for this test.
    const CBasePoint to = CBasePoint::FromCode(record.to);
    CArmyPiece standing;
    const bool taken = board->HasPieceAt(to, &standing);
    if (LocalMode == 1)
        return record.from != record.to && taken && standing.GetKind() == KIND_FLAG;
    if (record.result != FIGHT_FLAG_TAKEN)
        return false;

    std::int16_t loser = -1;
    if (taken && standing.GetOwner() != record.seat && standing.GetOwner() != -1) {
        loser = standing.GetOwner();
    } else if (SeatCount > 0) {
        // No piece of another seat at the target: the flag that was taken stood on the back
        // row of the seat after the mover, or else of the seat before.
        const CBasePoint seen = board->RotatePoint(ReferenceSeat, record.seat, to);
        loser = static_cast<std::int16_t>(seen.y == 16 ? (record.seat + 1) % SeatCount
                                                       : (record.seat - 1 + SeatCount) % SeatCount);
    }
    if (loser >= 0)
        players->SetSeatState(loser, 1);
    return IsRoundOver();
}

bool CArmyRule::CheckDeploySwap(CBasePoint a, CBasePoint b, CBaseBoard* board) {
    CArmyPiece atA;
    CArmyPiece atB;
    if (!board->HasPieceAt(a, &atA) || !board->HasPieceAt(b, &atB))
        return false;
    CBasePoint seenA = a;
    CBasePoint seenB = b;
    if (LocalMode != 1) {
        const std::int16_t colour = CSingletonGameParas::getPlayerManager()->GetMyViewSeat();
        seenA = board->RotatePoint(ReferenceSeat, colour, a);
        seenB = board->RotatePoint(ReferenceSeat, colour, b);
    }
    constexpr int kFrontRow = 11;
    constexpr int kRowFive = 15;
    if ((seenA.y == kFrontRow && atB.GetKind() == KIND_BOMB) ||
        (seenB.y == kFrontRow && atA.GetKind() == KIND_BOMB)) {
        board->ShowTip("炸弹不能放在第一排！", true);
        return false;
    }
    if ((atA.GetKind() == KIND_MINE && seenB.y < kRowFive) ||
        (atB.GetKind() == KIND_MINE && seenA.y < kRowFive)) {
        board->ShowTip("地雷只能放在最后两排！", true);
        return false;
    }
    if ((atA.GetKind() == KIND_FLAG && !CArmyBoard::IsHeadquartersPoint(b.x, b.y)) ||
        (atB.GetKind() == KIND_FLAG && !CArmyBoard::IsHeadquartersPoint(a.x, a.y))) {
        board->ShowTip("军棋只能放在大本营！", true);
        return false;
    }
    return true;
}
