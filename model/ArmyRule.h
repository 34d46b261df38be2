#pragma once
// CArmyRule: the army-chess rules for one check. Move legality (targets, pieces that never
// move, steps, the diagonal steps of the camps) with the railway search, the deployment swap
// check and the army-out decision. The route of the last check stays in m_vecPath; it becomes
// the move trail the board draws.

#include "model/BaseRule.h"
#include "model/RailwayGraph.h"

#include <vector>

class CArmyRule : public CBaseRule {
public:
    CArmyRule() = default;
    ~CArmyRule() override = default;

    // The record's points (their low 16 bits for a result-5 record), judged by CheckMoveCore.
    bool CheckMoveRecord(const MoveRecord& record, CBaseBoard* board, int flag) override;
    // The seat is not used; callers pass the user's colour.
    bool CheckMove(std::int16_t seat, CBasePoint from, CBasePoint to, CBaseBoard* board,
                   int flag) override;
    // Marks the seat whose army the record puts out and says whether the round is over; the
    // board's move path becomes the move's route. Runs before the record is applied.
    bool CheckArmyOut(const MoveRecord& record, CBaseBoard* board) override;
    bool IsFlagAt(int unused, int unused2, CBasePoint point, CBaseBoard* board) override;

    // May the pieces at a and b (absolute frame) change places during deployment? A refusal
    // shows its reason as the board's tip.
    bool CheckDeploySwap(CBasePoint a, CBasePoint b, CBaseBoard* board);

    bool CheckMoveCore(CBasePoint from, CBasePoint to, CBaseBoard* board);
    // The railway search between two railway points; an engineer may turn. On success
    // m_vecPath holds the route, from first and to last; on failure it is empty. Points off the
    // railway are refused at once. The pieces that block are those the board shows.
    bool FindRailwayPath(CBasePoint from, CBasePoint to, bool engineer, CBaseBoard* board);

    enum Direction { UP, DOWN, LEFT, RIGHT };

    std::vector<PointCode> m_vecPath;
    CBasePoint m_ptFrom;
    CBasePoint m_ptTo;

private:
    bool Run(Direction direction, CBasePoint point, bool engineer);
    bool RunUp(CBasePoint point, bool engineer) { return Run(UP, point, engineer); }
    bool RunDown(CBasePoint point, bool engineer) { return Run(DOWN, point, engineer); }
    bool RunLeft(CBasePoint point, bool engineer) { return Run(LEFT, point, engineer); }
    bool RunRight(CBasePoint point, bool engineer) { return Run(RIGHT, point, engineer); }
    bool IsOnPath(const CBasePoint& point) const;
    bool IsRoundOver() const;

    // The search's view of the board, taken once per search: which railway points hold a
    // piece, and which are on the current chain of points (m_vecPath as a set).
    RailwayGraph::PointSet m_occupied;
    RailwayGraph::PointSet m_chain;
    int m_nTargetIndex = -1;
};
