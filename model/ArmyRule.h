#pragma once
// CArmyRule: the army-chess rules for one check. Move legality (targets, pieces that never
// move, steps, the diagonal steps of the camps) with the railway search, the deployment swap
// check and the army-out decision. The route of the last check stays in m_vecPath; it becomes
// the move trail the board draws.

#include "model/BaseRule.h"
#include "model/RailwayGraph.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

// The route of one check, a list of point codes kept in place: a railway route visits each of
// the railway's points at most once, so it never holds more than they number, and a check
// allocates nothing for it.
class RoutePoints {
public:
    using value_type = PointCode;
    using const_iterator = const PointCode*;
    using iterator = const_iterator;
    static constexpr int kCapacity = RailwayGraph::kPointCount;

    void push_back(PointCode code) {
        assert(m_nSize < kCapacity && "a route holds each railway point once at most");
        m_codes[static_cast<std::size_t>(m_nSize++)] = code;
    }
    void pop_back() { --m_nSize; }
    void clear() { m_nSize = 0; }
    bool empty() const { return m_nSize == 0; }
    std::size_t size() const { return static_cast<std::size_t>(m_nSize); }
    const PointCode* begin() const { return m_codes.data(); }
    const PointCode* end() const { return m_codes.data() + m_nSize; }
    std::vector<PointCode> ToVector() const { return {begin(), end()}; }

    friend bool operator==(const RoutePoints& route, const std::vector<PointCode>& codes) {
        return std::equal(route.begin(), route.end(), codes.begin(), codes.end());
    }

private:
    std::array<PointCode, kCapacity> m_codes;
    int m_nSize = 0;
};

class CArmyRule : public CBaseRule {
public:
    CArmyRule() = default;
    ~CArmyRule() override = default;

    // A rule lives for one check and the board makes one for every point it tests: the memory
    // of the last rule freed is kept for the next (game thread only, as every rule is).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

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

    RoutePoints m_vecPath;
    CBasePoint m_ptFrom;
    CBasePoint m_ptTo;

private:
    // A run in `direction` from the railway point with the index (none for -1), its codes in
    // the plane z.
    bool Run(Direction direction, int index, int z, bool engineer);
    // The target and the free railway points joined to it through free points off the first
    // `depth` points of the chain (for depth 0, off the start point). Worked out when first
    // asked, from the set one point shorter.
    const RailwayGraph::PointSet& Reach(int depth);
    // Can the target be reached from the railway point through free points off the chain?
    bool TargetReachable(int index);
    bool IsRoundOver() const;

    // The search's view of the board, taken once per search: which railway points hold a
    // piece, which are free (the start point is not), and the chain of points of the current
    // attempt as a set and as indices in order.
    RailwayGraph::PointSet m_occupied{};
    RailwayGraph::PointSet m_free{};
    RailwayGraph::PointSet m_chain{};
    int m_nDepth = 0;
    int m_nTargetIndex = -1;
    int m_nStartIndex = -1;
    // The sets of Reach and the chain's indices, on the stack of the running search; reach[d]
    // is known for d up to m_nReachKnown.
    struct SearchSets {
        std::array<RailwayGraph::PointSet, RailwayGraph::kPointCount + 1> reach;
        std::array<std::int8_t, RailwayGraph::kPointCount> chainIndex;
    };
    SearchSets* m_pSets = nullptr;
    int m_nReachKnown = -1;
};
