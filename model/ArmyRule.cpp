#include "model/ArmyRule.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/ArmyPiece.h"
#include "model/BoardGeometry.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}; // up, down, left, right

CBasePoint Stepped(const CBasePoint& point, CArmyRule::Direction direction) {
    CBasePoint next = point;
    next.x = static_cast<std::int16_t>(next.x + kStep[direction][0]);
    next.y = static_cast<std::int16_t>(next.y + kStep[direction][1]);
    return next;
}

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

const CornerEntry* FindCorner(CArmyRule::Direction direction, const CBasePoint& next) {
    for (const CornerEntry& corner : kCorners)
        if (corner.direction == direction && corner.nx == next.x && corner.ny == next.y)
            return &corner;
    return nullptr;
}

// Is `target` strictly beyond `point` in `direction`?
bool Beyond(const CBasePoint& target, const CBasePoint& point, CArmyRule::Direction direction) {
    switch (direction) {
    case CArmyRule::UP:
        return target.y < point.y;
    case CArmyRule::DOWN:
        return target.y > point.y;
    case CArmyRule::LEFT:
        return target.x < point.x;
    case CArmyRule::RIGHT:
        return target.x > point.x;
    }
    return false;
}

// The two side directions of a run, the one towards the target first.
void SideDirections(CArmyRule::Direction direction, const CBasePoint& target,
                    const CBasePoint& point, CArmyRule::Direction sides[2]) {
    if (direction == CArmyRule::UP || direction == CArmyRule::DOWN) {
        const bool rightFirst = target.x > point.x;
        sides[0] = rightFirst ? CArmyRule::RIGHT : CArmyRule::LEFT;
        sides[1] = rightFirst ? CArmyRule::LEFT : CArmyRule::RIGHT;
    } else {
        const bool downFirst = target.y > point.y;
        sides[0] = downFirst ? CArmyRule::DOWN : CArmyRule::UP;
        sides[1] = downFirst ? CArmyRule::UP : CArmyRule::DOWN;
    }
}

} // namespace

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
    m_vecPath = {from.GetCode(), to.GetCode()};
    m_ptFrom = from;
    m_ptTo = to;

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
    if (CArmyBoard::IsRailwayPoint(from.x, from.y) && CArmyBoard::IsRailwayPoint(to.x, to.y))
        return FindRailwayPath(from, to, kind == KIND_ENGINEER, board);
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    if (CArmyBoard::IsCampPoint(from.x, from.y) || CArmyBoard::IsCampPoint(to.x, to.y))
        return dx <= 1 && dy <= 1;
    return dx + dy == 1;
}

bool CArmyRule::FindRailwayPath(CBasePoint from, CBasePoint to, bool engineer, CBaseBoard* board) {
    m_vecPath.clear();
    m_ptFrom = from;
    m_ptTo = to;
    m_chain = {};
    m_nTargetIndex = RailwayGraph::IndexOf(to.x, to.y);
    // No run leaves the railway, so a run between points of which one is not on it never ends.
    if (m_nTargetIndex < 0 || RailwayGraph::IndexOf(from.x, from.y) < 0)
        return false;
    // The railway points at which the board shows a piece, in one pass over its pieces.
    m_occupied = {};
    for (const auto& [code, piece] : board->Pieces()) {
        if (code < 0 || code >= 10000)
            continue;
        const CBasePoint point(static_cast<std::int16_t>(code / 100),
                               static_cast<std::int16_t>(code % 100));
        const int index = RailwayGraph::IndexOf(point.x, point.y);
        if (index >= 0 && board->IsValidPoint(point))
            m_occupied |= RailwayGraph::PointSet::Of(index);
    }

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
    for (const Direction direction : order)
        if (Run(direction, from, engineer))
            return true;
    m_vecPath.clear();
    return false;
}

bool CArmyRule::IsOnPath(const CBasePoint& point) const {
    const int index = RailwayGraph::IndexOf(point.x, point.y);
    return index >= 0 && m_chain.Has(index);
}

bool CArmyRule::Run(Direction direction, CBasePoint point, bool engineer) {
    if (IsOnPath(point))
        return false;
    const int index = RailwayGraph::IndexOf(point.x, point.y);
    if (index < 0)
        return false;
    if (point.IsSame(m_ptTo)) {
        m_vecPath.push_back(point.GetCode());
        return true;
    }
    const RailwayGraph::PointSet self = RailwayGraph::PointSet::Of(index);
    if (m_occupied.Has(index) && !point.IsSame(m_ptFrom))
        return false; // pieces block the railway; the mover's own start point does not
    // A run from here could only succeed along railway points that are free and not yet on
    // the chain; when the target cannot be reached that way, every try below would fail.
    if (!RailwayGraph::Reachable(
            index, m_nTargetIndex,
            RailwayGraph::PointSet::All().Without(m_occupied | m_chain | self)))
        return false;

    m_vecPath.push_back(point.GetCode());
    m_chain |= self;

    CBasePoint next = Stepped(point, direction);
    if (BoardGeometry::IsCentreGap(next.x, next.y))
        next = Stepped(next, direction);
    const CornerEntry* corner = FindCorner(direction, next);

    bool found = false;
    if (engineer) {
        if (corner && Run(corner->cornerDirection, CBasePoint(corner->cx, corner->cy), false))
            found = true;
        if (!found) {
            Direction sides[2];
            SideDirections(direction, m_ptTo, next, sides);
            const bool straightFirst = Beyond(m_ptTo, next, direction);
            const Direction ordered[3] = {straightFirst ? direction : sides[0],
                                          straightFirst ? sides[0] : sides[1],
                                          straightFirst ? sides[1] : direction};
            for (const Direction tried : ordered)
                if (Run(tried, next, true)) {
                    found = true;
                    break;
                }
        }
    } else {
        found = Run(direction, next, false);
    }
    if (!found && corner) {
        const CBasePoint cornerPoint(corner->cx, corner->cy);
        found = Run(corner->cornerDirection, cornerPoint, engineer) ||
                (engineer && Run(direction, cornerPoint, true));
    }
    if (found)
        return true;
    m_vecPath.pop_back();
    m_chain = m_chain.Without(self);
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
        board->m_vecMovePath = m_vecPath;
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
