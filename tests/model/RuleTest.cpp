#include "LiteralRailwaySearch.h"
#include "ModelFixture.h"

#include <random>

namespace {

std::vector<PointCode> Route(std::initializer_list<std::pair<int, int>> points) {
    std::vector<PointCode> codes;
    for (const auto& [x, y] : points)
        codes.push_back(Code(x, y));
    return codes;
}

class Rules : public FourSeatTest {
protected:
    void SetUp() override {
        FourSeatTest::SetUp();
        SeatUser(0);
    }
    // Judges the move of the piece standing at (fx, fy); the route is left in `route`.
    static bool Check(int fx, int fy, int tx, int ty, std::vector<PointCode>* route = nullptr) {
        auto rule = Rule();
        const bool legal = rule->CheckMove(
            0, CBasePoint(static_cast<std::int16_t>(fx), static_cast<std::int16_t>(fy)),
            CBasePoint(static_cast<std::int16_t>(tx), static_cast<std::int16_t>(ty)), Board(), 0);
        if (route)
            *route = rule->m_vecPath.ToVector();
        return legal;
    }
    static int CountDestinations(int fx, int fy) {
        int count = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                if ((x != fx || y != fy) && CArmyBoard::IsBoardPoint(x, y) && Check(fx, fy, x, y))
                    ++count;
        return count;
    }
};

} // namespace

TEST_F(Rules, RailwayRoutes) {
    struct Case {
        PieceKind kind;
        int fx, fy, tx, ty;
        std::vector<PointCode> route; // empty: illegal
    } cases[] = {
        {5, 6, 13, 6, 1,
         Route({{6, 13},
                {6, 12},
                {6, 11},
                {6, 10},
                {6, 8},
                {6, 6},
                {6, 5},
                {6, 4},
                {6, 3},
                {6, 2},
                {6, 1}})},
        {5, 6, 12, 3, 10, Route({{6, 12}, {6, 11}, {5, 10}, {4, 10}, {3, 10}})},
        {5, 6, 13, 8, 11, {}},
        {1, 6, 13, 8, 11, Route({{6, 13}, {6, 12}, {6, 11}, {7, 11}, {8, 11}})},
        {5, 6, 6, 8, 6, Route({{6, 6}, {8, 6}})},
        {5, 10, 1, 10, 15,
         Route({{10, 1},
                {10, 2},
                {10, 3},
                {10, 4},
                {10, 5},
                {10, 6},
                {10, 8},
                {10, 10},
                {10, 11},
                {10, 12},
                {10, 13},
                {10, 14},
                {10, 15}})},
        // A curved link is taken as if it were straight.
        {5, 15, 6, 10, 1,
         Route({{15, 6},
                {14, 6},
                {13, 6},
                {12, 6},
                {11, 6},
                {10, 5},
                {10, 4},
                {10, 3},
                {10, 2},
                {10, 1}})},
        {5, 15, 6, 15, 10, Route({{15, 6}, {15, 7}, {15, 8}, {15, 9}, {15, 10}})},
        {5, 15, 6, 12, 10, {}}, // a non-engineer never turns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " (" << c.fx << "," << c.fy << ")->(" << c.tx
                                        << "," << c.ty << ")");
        Diagram()->ClearAll();
        Put(c.fx, c.fy, c.kind, 0);
        std::vector<PointCode> route;
        EXPECT_EQ(Check(c.fx, c.fy, c.tx, c.ty, &route), !c.route.empty());
        EXPECT_EQ(route, c.route);
    }
}

TEST_F(Rules, PiecesBlockButCanBeAttacked) {
    Put(6, 13, 5, 0);
    Put(6, 12, 3, 2); // a partner's piece
    EXPECT_FALSE(Check(6, 13, 6, 11));
    EXPECT_FALSE(Check(6, 13, 6, 12)); // never onto a partner
    Diagram()->ClearAll();
    Put(6, 13, 5, 0);
    Put(6, 12, 3, 1); // an enemy
    EXPECT_FALSE(Check(6, 13, 6, 11));
    std::vector<PointCode> route;
    EXPECT_TRUE(Check(6, 13, 6, 12, &route));
    EXPECT_EQ(route, Route({{6, 13}, {6, 12}}));
    // The target is reached before the blocking test, far along the line too.
    Diagram()->ClearAll();
    Put(6, 13, 5, 0);
    Put(6, 8, 4, 3);
    EXPECT_TRUE(Check(6, 13, 6, 8, &route));
    EXPECT_EQ(route, Route({{6, 13}, {6, 12}, {6, 11}, {6, 10}, {6, 8}}));
}

TEST_F(Rules, StepsAndCamps) {
    struct Case {
        int fx, fy, tx, ty;
        bool legal;
    } cases[] = {
        {7, 12, 6, 11, true},  // camp, diagonal
        {7, 12, 8, 13, true},  // camp to camp, diagonal
        {8, 12, 7, 13, false}, // diagonal, and neither point is a camp
        {8, 12, 9, 11, false}, // no camp at either end
        {8, 12, 8, 13, true},  // orthogonal into a camp
        {8, 14, 8, 15, true},  // orthogonal step off the railway
        {8, 16, 7, 15, false}, // diagonal without a camp
        {7, 16, 7, 14, false}, // two steps
        {7, 12, 7, 14, false}, // a camp allows one step only
    };
    for (const Case& c : cases) {
        Diagram()->ClearAll();
        Put(c.fx, c.fy, 5, 0);
        std::vector<PointCode> route;
        EXPECT_EQ(Check(c.fx, c.fy, c.tx, c.ty, &route), c.legal)
            << "(" << c.fx << "," << c.fy << ")->(" << c.tx << "," << c.ty << ")";
        EXPECT_EQ(route, Route({{c.fx, c.fy}, {c.tx, c.ty}}));
    }
}

TEST_F(Rules, WhatNeverMoves) {
    Put(6, 16, KIND_MINE, 0);
    Put(7, 16, KIND_FLAG, 0);
    EXPECT_FALSE(Check(6, 16, 6, 15));
    EXPECT_FALSE(Check(7, 16, 7, 15));
    // Another seat's mine is judged as an engineer: only the user's own pieces are known.
    Put(6, 0, KIND_MINE, 1);
    EXPECT_TRUE(Check(6, 0, 6, 1));
}

TEST_F(Rules, OtherSeatsPiecesAreJudgedAsEngineers) {
    Put(6, 13, 5, 1);
    std::vector<PointCode> route;
    EXPECT_TRUE(Check(6, 13, 8, 11, &route));
    EXPECT_EQ(route, Route({{6, 13}, {6, 12}, {6, 11}, {7, 11}, {8, 11}}));
}

TEST_F(Rules, RecordsUseTheLowHalvesForFlagsShown) {
    Put(6, 13, 5, 0);
    Put(6, 12, 5, 1);
    MoveRecord record;
    record.code = MOVE_STEP;
    record.result = FIGHT_BOTH_REMOVED_FLAGS_SHOWN;
    record.from = (716 << 16) | Code(6, 13);
    record.to = (900 << 16) | Code(6, 12);
    auto rule = Rule();
    EXPECT_TRUE(rule->CheckMoveRecord(record, Board(), 0));
    EXPECT_EQ(rule->m_vecPath, Route({{6, 13}, {6, 12}}));
    record.result = FIGHT_BOTH_REMOVED;
    EXPECT_FALSE(rule->CheckMoveRecord(record, Board(), 0)); // the raw codes are no points
    EXPECT_FALSE(rule->IsFlagAt(0, 0, CBasePoint(6, 13), Board()));
    Put(7, 16, KIND_FLAG, 0);
    EXPECT_TRUE(rule->IsFlagAt(0, 0, CBasePoint(7, 16), Board()));
}

TEST_F(Rules, TheSearchRefusesPointsOffTheRailwayAtOnce) {
    Put(6, 13, 1, 0);
    const struct {
        CBasePoint from, to;
    } cases[] = {
        {CBasePoint(6, 13), CBasePoint(7, 13)}, // a camp
        {CBasePoint(6, 13), CBasePoint(8, 16)}, // the back row
        {CBasePoint(6, 13), CBasePoint(7, 7)},  // a centre gap
        {CBasePoint(6, 13), CBasePoint(40, 3)}, // off the grid
        {CBasePoint(6, 13), CBasePoint(-1, 6)}, // off the grid
        {CBasePoint(8, 14), CBasePoint(6, 12)}, // from off the railway
    };
    for (const auto& c : cases) {
        auto rule = Rule();
        EXPECT_FALSE(rule->FindRailwayPath(c.from, c.to, true, Board()))
            << c.from.GetCode() << " -> " << c.to.GetCode();
        EXPECT_TRUE(rule->m_vecPath.empty());
    }
}

TEST_F(Rules, TheSearchSeesThePiecesOfTheBoardItIsGiven) {
    // A board that leaves (6, 11) out of its points shows no piece there.
    class CBoardWithoutOnePoint : public CArmyBoard {
    public:
        bool IsValidPoint(CBasePoint point) const override {
            return !(point.x == 6 && point.y == 11) && CArmyBoard::IsValidPoint(point);
        }
    } board;
    Put(6, 13, 5, 0);
    Put(6, 11, 3, 2); // a partner's piece on the line
    auto rule = Rule();
    EXPECT_FALSE(rule->FindRailwayPath(CBasePoint(6, 13), CBasePoint(6, 8), false, Board()));
    EXPECT_TRUE(rule->m_vecPath.empty());
    EXPECT_TRUE(rule->FindRailwayPath(CBasePoint(6, 13), CBasePoint(6, 8), false, &board));
    EXPECT_EQ(rule->m_vecPath, Route({{6, 13}, {6, 12}, {6, 11}, {6, 10}, {6, 8}}));
    EXPECT_TRUE(rule->CheckMove(0, CBasePoint(6, 13), CBasePoint(6, 8), &board, 0));
    EXPECT_FALSE(rule->CheckMove(0, CBasePoint(6, 13), CBasePoint(6, 8), Board(), 0));
}

TEST_F(Rules, TheTwoWorstCasesOfTheExhaustiveSearch) {
    Put(6, 15, 1, 0);
    Put(2, 6, 3, 1);
    Put(1, 7, 3, 1);
    std::vector<PointCode> route;
    EXPECT_FALSE(Check(6, 15, 1, 6, &route));
    EXPECT_TRUE(route.empty());

    Diagram()->ClearAll();
    Put(6, 14, 1, 0);
    Put(10, 13, 3, 2);
    EXPECT_TRUE(Check(6, 14, 10, 14, &route));
    EXPECT_EQ(route, Route({{6, 14}, {6, 15}, {7, 15}, {8, 15}, {9, 15}, {10, 15}, {10, 14}}));
}

TEST_F(Rules, SearchAgreesWithTheLiteralSearchOnRandomPositions) {
    const std::vector<CBasePoint> railway = PointsWhere(CArmyBoard::IsRailwayPoint);
    std::mt19937 random(20261218);
    // Middle games, then crowded boards where long detours and cut-off regions are common, then
    // boards so full that most junctions cut a part off: the search keeps the points still
    // joined to the target as the chain grows and shrinks, peeling off the parts a point cuts
    // off, and every prune it makes must be one the literal search would have come to by failing.
    const struct {
        int positions, fewest, spread, engineerOneIn;
    } densities[] = {{3000, 8, 40, 3}, {2000, 30, 36, 8}, {1500, 40, 16, 12}};
    for (const auto& density : densities) {
        long literalRuns = 0;
        int found = 0;
        for (int position = 0; position < density.positions; ++position) {
            Diagram()->ClearAll();
            const int pieces = density.fewest + static_cast<int>(random() % density.spread);
            for (int i = 0; i < pieces; ++i) {
                const CBasePoint& at = railway[random() % railway.size()];
                Put(at.x, at.y, 3, 1);
            }
            const CBasePoint from = railway[random() % railway.size()];
            const CBasePoint to = railway[random() % railway.size()];
            const bool engineer = random() % density.engineerOneIn != 0;

            LiteralRailwaySearch literal([](int x, int y) { return At(x, y) != nullptr; });
            const bool expected = literal.Find(from.x, from.y, to.x, to.y, engineer);
            literalRuns += literal.Runs();
            auto rule = Rule();
            ASSERT_EQ(rule->FindRailwayPath(from, to, engineer, Board()), expected)
                << pieces << " pieces, position " << position << " from " << from.GetCode()
                << " to " << to.GetCode();
            ASSERT_EQ(rule->m_vecPath, literal.Path())
                << pieces << " pieces, position " << position;
            found += expected;
        }
        // Both outcomes occur often enough for the comparison to mean something.
        EXPECT_GT(found, density.positions / 10);
        EXPECT_LT(found, density.positions * 9 / 10);
        EXPECT_GT(literalRuns, density.positions);
    }
}

TEST_F(Rules, LegalDestinationCountsFromReferencePositions) {
    // 1. Two seats at their default deployments, the user's army at the bottom.
    SeatCount = 2;
    Diagram()->PlaceDefaultArmy(0);
    Diagram()->PlaceDefaultArmy(1);
    std::map<PointCode, int> counts;
    int total = 0;
    for (const auto& [code, piece] : Diagram()->GetPositions())
        if (piece->GetOwner() == 0) {
            const CBasePoint at = CBasePoint::FromCode(code);
            counts[code] = CountDestinations(at.x, at.y);
            total += counts[code];
        }
    EXPECT_EQ(total, 124);
    EXPECT_EQ(counts[Code(6, 11)], 45); // engineer at the front corner: the empty side arms
    EXPECT_EQ(counts[Code(8, 11)], 6);  // officer: four railway points up to the enemy, two camps
    EXPECT_EQ(counts[Code(7, 11)], 1);  // engineer hemmed in: only the camp below
    EXPECT_EQ(counts[Code(7, 16)], 0);  // the flag

    // 2. Four seats at their default deployments.
    Diagram()->ClearAll();
    SeatCount = 4;
    for (std::int16_t seat = 0; seat < 4; ++seat)
        Diagram()->PlaceDefaultArmy(seat);
    total = 0;
    for (const auto& [code, piece] : Diagram()->GetPositions())
        if (piece->GetOwner() == 0) {
            const CBasePoint at = CBasePoint::FromCode(code);
            total += CountDestinations(at.x, at.y);
        }
    EXPECT_EQ(total, 65);

    // 3. A sparse middle game: an engineer and an officer of the user's among scattered pieces.
    Diagram()->ClearAll();
    Put(8, 8, 1, 0);   // engineer in the centre
    Put(10, 11, 6, 0); // officer on the front corner
    Put(7, 13, 2, 0);  // officer in a camp
    Put(6, 6, 4, 1);
    Put(8, 5, 3, 3);
    Put(12, 10, 5, 1);
    Put(10, 14, 2, 2);
    Put(5, 10, 7, 3);
    EXPECT_EQ(CountDestinations(8, 8), 68);
    EXPECT_EQ(CountDestinations(10, 11), 17);
    EXPECT_EQ(CountDestinations(7, 13), 4); // two camps, a camp beside, the railway point
}
