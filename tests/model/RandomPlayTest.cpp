// Random play on the board model: every sequence of applied moves must step back to the start
// and forward to the end through exactly the positions it went through.
#include "ModelFixture.h"

#include "platform/testing/RecordingMessageBoxes.h"

#include <random>

namespace {

using Snapshot = CBaseDiagram::PieceAtPoint;

class RandomPlay : public ModelTest,
                   public ::testing::WithParamInterface<std::tuple<int, int, int>> {
protected:
    // The model answers a grid point from a slot of its own and keeps the set of occupied
    // railway points for the railway search: both must say what its position map says.
    static void ExpectOccupiedCodesFollowPositions() {
        const CBaseDiagram::PieceAtPoint& positions = Diagram()->GetPositions();
        RailwayGraph::PointSet railway{};
        for (int x = 0; x < 17; ++x)
            for (int y = 0; y < 17; ++y) {
                const CBasePoint point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
                const auto found = positions.find(point.GetCode());
                CBasePiece* const expected = found == positions.end() ? nullptr : found->second;
                ASSERT_EQ(Diagram()->GetPieceAt(&point), expected) << point.GetCode();
                if (expected && CArmyBoard::IsRailwayPoint(x, y))
                    railway |= RailwayGraph::PointSet::Of(RailwayGraph::IndexOf(x, y));
            }
        ASSERT_EQ(Diagram()->GetOccupiedRailwayPoints(), railway);
    }
};

} // namespace

TEST_P(RandomPlay, ReplayVisitsEveryPositionBackAndForth) {
    const auto [seats, local, seed] = GetParam();
    SeatCount = static_cast<std::int16_t>(seats);
    LocalMode = static_cast<std::int16_t>(local);
    CRecordingMessageBoxes boxes;
    std::mt19937 random(static_cast<unsigned>(seed));
    const std::vector<CBasePoint> points = PointsWhere(CArmyBoard::IsBoardPoint);

    for (std::int16_t seat = 0; seat < seats; ++seat)
        Diagram()->PlaceDefaultArmy(seat);

    std::vector<Snapshot> history{Diagram()->GetPositions()};
    std::int16_t round = 1, seat = 0;
    for (int move = 0; move < 120; ++move) {
        const Snapshot& now = Diagram()->GetPositions();
        if (now.empty())
            break;
        auto standing = now.begin();
        std::advance(standing, static_cast<long>(random() % now.size()));
        const PointCode from = standing->first;
        PointCode to = points[random() % points.size()].GetCode();
        if (to == from)
            to = points[(random() % points.size())].GetCode();
        const int kind = static_cast<int>(random() % 10);
        MoveRecord record = MakeMove(kind == 0 || to == from ? MOVE_FORFEIT : MOVE_STEP, seat,
                                     round, from, to, FIGHT_PLAIN);
        record.result = now.count(to) ? static_cast<std::int16_t>(1 + random() % 4) : FIGHT_PLAIN;
        if (now.count(to) && random() % 5 == 0)
            record.result = FIGHT_BOTH_REMOVED_IF_PRESENT;
        Diagram()->ApplyMoveRecord(record, Board());
        ExpectOccupiedCodesFollowPositions();
        history.push_back(Diagram()->GetPositions());
        if (++seat == seats) {
            seat = 0;
            ++round;
        }
    }
    ASSERT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text;
    ASSERT_LT(history.back().size(), history.front().size()); // fights took pieces off

    // Every record took one step, starting at round 1 seat 0.
    const std::int32_t first = seats;
    const std::int32_t last = Diagram()->GetLastStep();
    ASSERT_EQ(last - first + 1, static_cast<std::int32_t>(history.size() - 1));

    std::vector<PointCode> cells;
    for (std::int32_t step = last; step >= first; --step) {
        EXPECT_EQ(Diagram()->GetPositions(), history[static_cast<std::size_t>(step - first + 1)])
            << step;
        Diagram()->StepBack(cells);
        ExpectOccupiedCodesFollowPositions();
    }
    // Steps below the first move have nothing filed: keep stepping back to the bottom.
    while (Diagram()->GetShownStep() >= 2)
        Diagram()->StepBack(cells);
    EXPECT_EQ(Diagram()->GetPositions(), history.front());

    while (Diagram()->GetShownStep() < first - 1)
        Diagram()->StepForward(cells);
    for (std::int32_t step = first; step <= last; ++step) {
        Diagram()->StepForward(cells);
        ExpectOccupiedCodesFollowPositions();
        EXPECT_EQ(Diagram()->GetPositions(), history[static_cast<std::size_t>(step - first + 1)])
            << step;
        EXPECT_EQ(Diagram()->GetRound(), step / seats);
    }
    EXPECT_EQ(Diagram()->GetShownStep(), last);
    EXPECT_TRUE(boxes.Boxes().empty());

    for (std::int16_t owner = 0; owner < seats; ++owner) {
        Diagram()->RemoveSeatPieces(0, owner, 0);
        ExpectOccupiedCodesFollowPositions();
    }
    EXPECT_TRUE(Diagram()->GetPositions().empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay,
                         ::testing::Combine(::testing::Values(2, 4), ::testing::Values(0, 1),
                                            ::testing::Range(1, 9)));
