#include "ModelFixture.h"

namespace {

class RulesAtATable : public FourSeatTest {
protected:
    static bool Swap(int ax, int ay, int bx, int by) {
        return Rule()->CheckDeploySwap(
            CBasePoint(static_cast<std::int16_t>(ax), static_cast<std::int16_t>(ay)),
            CBasePoint(static_cast<std::int16_t>(bx), static_cast<std::int16_t>(by)), Board());
    }
    static std::vector<std::string> Tips() {
        std::vector<std::string> texts;
        for (const auto& tip : Board()->m_vecTips) {
            EXPECT_TRUE(tip.show);
            texts.push_back(tip.text);
        }
        Board()->m_vecTips.clear();
        return texts;
    }
    static MoveRecord Record(std::int16_t code, std::int16_t seat, std::int16_t result,
                             PointCode from, PointCode to) {
        return MakeMove(code, seat, 1, from, to, result);
    }
    static bool ArmyOut(const MoveRecord& record) { return Rule()->CheckArmyOut(record, Board()); }
};

const std::string kBombTip = "炸弹不能放在第一排！";
const std::string kMineTip = "地雷只能放在最后两排！";
const std::string kFlagTip = "军棋只能放在大本营！";

} // namespace

TEST_F(RulesAtATable, DeploymentSwaps) {
    SeatUser(0);
    Diagram()->PlaceDefaultArmy(0);
    struct Case {
        int ax, ay, bx, by;
        bool allowed;
        std::string tip;
    } cases[] = {
        {6, 15, 10, 15, true, ""},       // the two bombs
        {6, 15, 6, 11, false, kBombTip}, // a bomb onto the front row
        {6, 11, 6, 15, false, kBombTip}, // either order
        {6, 16, 8, 15, true, ""},        // a mine into row 5
        {6, 16, 8, 14, false, kMineTip}, {8, 14, 6, 16, false, kMineTip},
        {7, 16, 9, 16, true, ""}, // the flag into the other headquarters
        {7, 16, 8, 16, false, kFlagTip}, {8, 16, 7, 16, false, kFlagTip},
        {6, 15, 7, 12, false, ""}, // a camp holds nothing: refused without a tip
        {7, 14, 8, 16, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.ax << "," << c.ay << ")<->(" << c.bx << "," << c.by << ")");
        EXPECT_EQ(Swap(c.ax, c.ay, c.bx, c.by), c.allowed);
        EXPECT_EQ(Tips(),
                  c.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tip});
    }
}

TEST_F(RulesAtATable, OnlyTheFirstRefusalIsShown) {
    SeatUser(0);
    Diagram()->PlaceDefaultArmy(0);
    // The bomb at (6, 15) onto the front row and the flag out of the headquarters at once.
    Diagram()->SwapPieces(CBasePoint(7, 16), CBasePoint(6, 11)); // flag now at (6, 11)
    EXPECT_FALSE(Swap(6, 11, 6, 15));
    EXPECT_EQ(Tips(), std::vector<std::string>{kBombTip});
}

TEST_F(RulesAtATable, SwapsAreJudgedInTheUsersView) {
    SeatUser(1);
    Diagram()->PlaceDefaultArmy(1);
    // Seat 1's own (6, 15) bomb lies at (1, 6), its own front-row (8, 11) at (5, 8).
    ASSERT_EQ(At(1, 6)->GetKind(), KIND_BOMB);
    ASSERT_EQ(At(5, 8)->GetKind(), 2);
    EXPECT_FALSE(Swap(1, 6, 5, 8));
    EXPECT_EQ(Tips(), std::vector<std::string>{kBombTip});
    EXPECT_TRUE(Swap(1, 6, 1, 10)); // the other bomb
    // Locally the user's view is the absolute frame: no rotation at all.
    LocalMode = 1;
    Diagram()->ClearAll();
    Diagram()->PlaceDefaultArmy(0);
    EXPECT_FALSE(Swap(6, 15, 6, 11));
    EXPECT_EQ(Tips(), std::vector<std::string>{kBombTip});
}

TEST_F(RulesAtATable, TwoSeatsEndAtTheFirstArmyOut) {
    SeatCount = 2;
    SeatUser(0);
    EXPECT_TRUE(ArmyOut(Record(MOVE_ARMY_OUT, 1, ARMY_OUT_GAVE_UP, 0, 0)));
    EXPECT_EQ(Players()->GetSeatState(1), 1);
    Players()->ClearSeatStates();
    EXPECT_TRUE(ArmyOut(Record(MOVE_ARMY_OUT, 0, ARMY_OUT_THIRD_TIMEOUT, 0, 0)));
    Diagram()->AddPiece(CBasePoint(6, 13), 5, 0, 1, false);
    Diagram()->AddPiece(CBasePoint(6, 12), KIND_FLAG, 1, 0, false);
    EXPECT_TRUE(ArmyOut(Record(MOVE_STEP, 0, FIGHT_FLAG_TAKEN, Code(6, 13), Code(6, 12))));
    EXPECT_EQ(Board()->m_vecMovePath, (std::vector<PointCode>{Code(6, 13), Code(6, 12)}));
}

TEST_F(RulesAtATable, FourSeatsEndWhenAPartnershipIsOut) {
    SeatUser(0);
    EXPECT_FALSE(ArmyOut(Record(MOVE_ARMY_OUT, 1, ARMY_OUT_GAVE_UP, 0, 0)));
    EXPECT_EQ(Players()->GetSeatState(1), 1);
    EXPECT_FALSE(ArmyOut(Record(MOVE_ARMY_OUT, 0, ARMY_OUT_GAVE_UP, 0, 0))); // 0 and 1: no side out
    // Seat 2's engineer takes seat 3's flag at (16, 9).
    Diagram()->AddPiece(CBasePoint(15, 9), 1, 2, 0, false);
    Diagram()->AddPiece(CBasePoint(16, 9), KIND_FLAG, 3, 0, false);
    EXPECT_TRUE(ArmyOut(Record(MOVE_STEP, 2, FIGHT_FLAG_TAKEN, Code(15, 9), Code(16, 9))));
    EXPECT_EQ(Players()->GetSeatState(3), 1);
}

TEST_F(RulesAtATable, PartnersBothOutEndTheRound) {
    SeatUser(0);
    EXPECT_FALSE(ArmyOut(Record(MOVE_ARMY_OUT, 0, ARMY_OUT_GAVE_UP, 0, 0)));
    EXPECT_TRUE(ArmyOut(Record(MOVE_ARMY_OUT, 2, ARMY_OUT_GAVE_UP, 0, 0)));
}

TEST_F(RulesAtATable, ForfeitsChangeNothing) {
    SeatUser(0);
    Board()->m_vecMovePath = {611, 612};
    EXPECT_FALSE(ArmyOut(Record(MOVE_FORFEIT, 1, 0, 0, 0)));
    EXPECT_EQ(Board()->m_vecMovePath, (std::vector<PointCode>{611, 612}));
    for (std::int16_t seat = 0; seat < 4; ++seat)
        EXPECT_EQ(Players()->GetSeatState(seat), 0);
}

TEST_F(RulesAtATable, ALocalReplayEndsOnTheFlag) {
    LocalMode = 1;
    SeatUser(0);
    Diagram()->AddPiece(CBasePoint(8, 8), 5, 1, 1, false);
    Diagram()->AddPiece(CBasePoint(8, 10), 3, 0, 1, false);
    EXPECT_FALSE(ArmyOut(Record(MOVE_STEP, 1, FIGHT_PLAIN, Code(8, 8), Code(8, 10))));
    Diagram()->AddPiece(CBasePoint(8, 6), KIND_FLAG, 2, 1, false);
    EXPECT_TRUE(ArmyOut(Record(MOVE_STEP, 1, FIGHT_PLAIN, Code(8, 8), Code(8, 6))));
    for (std::int16_t seat = 0; seat < 4; ++seat)
        EXPECT_EQ(Players()->GetSeatState(seat), 0);
}

TEST_F(RulesAtATable, ALocalReplayTestsTheFlagByTheRawCodes) {
    LocalMode = 1;
    SeatUser(0);
    Diagram()->AddPiece(CBasePoint(8, 8), 5, 1, 1, false);
    Diagram()->AddPiece(CBasePoint(8, 6), KIND_FLAG, 2, 1, false);
    const struct {
        PointCode from, to;
        bool over;
    } cases[] = {
        {Code(8, 8), Code(8, 6), true},
        // Low halves equal, raw codes different: the raw codes differ, the flag stands at to.
        {(716 << 16) | Code(8, 6), Code(8, 6), true},
        // The flag in the low half of to, a flag point in its high half: to is no point at all.
        {Code(8, 8), (900 << 16) | Code(8, 6), false},
        {Code(8, 6), Code(8, 6), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArmyOut(Record(MOVE_STEP, 1, FIGHT_BOTH_REMOVED_FLAGS_SHOWN, c.from, c.to)),
                  c.over)
            << c.from << " -> " << c.to;
        EXPECT_EQ(ArmyOut(Record(MOVE_STEP, 1, FIGHT_PLAIN, c.from, c.to)), c.over)
            << c.from << " -> " << c.to;
    }
}

TEST_F(RulesAtATable, AMoveWithoutARailwayRouteGetsAnEmptyTrail) {
    SeatUser(0);
    Diagram()->AddPiece(CBasePoint(6, 13), 5, 0, 1, false);
    Diagram()->AddPiece(CBasePoint(6, 12), 5, 0, 1, false); // blocks the line
    Board()->m_vecMovePath = {1};
    EXPECT_FALSE(ArmyOut(Record(MOVE_STEP, 0, FIGHT_PLAIN, Code(6, 13), Code(6, 10))));
    EXPECT_TRUE(Board()->m_vecMovePath.empty());
}

TEST_F(RulesAtATable, AFlagTakenWithoutAnotherSeatsPieceAtTheTarget) {
    SeatUser(0);
    // The target, seen by mover 0, lies on his back row: the seat after him lost.
    EXPECT_FALSE(ArmyOut(Record(MOVE_STEP, 0, FIGHT_FLAG_TAKEN, Code(7, 15), Code(7, 16))));
    EXPECT_EQ(Players()->GetSeatState(1), 1);
    // Anywhere else: the seat before him.
    EXPECT_TRUE(ArmyOut(Record(MOVE_STEP, 0, FIGHT_FLAG_TAKEN, Code(8, 10), Code(8, 8))));
    EXPECT_EQ(Players()->GetSeatState(0), 0);
    EXPECT_EQ(Players()->GetSeatState(3), 1); // seats 1 and 3 out: the round is over
    // A mover whose own piece stands at the target never marks himself.
    Players()->ClearSeatStates();
    Diagram()->AddPiece(CBasePoint(9, 0), 4, 2, 1, false);
    EXPECT_FALSE(ArmyOut(Record(MOVE_STEP, 2, FIGHT_FLAG_TAKEN, Code(9, 1), Code(9, 0))));
    EXPECT_EQ(Players()->GetSeatState(2), 0);
    EXPECT_EQ(Players()->GetSeatState(3), 1); // (9, 0) is seat 2's back row
}
