#include "ModelFixture.h"

#include "model/ArmyPiece.h"

namespace {

// The settled outcome of every attack, in the board model's order: both removed when
// BothRemoved holds, else the attacker wins when Beats holds, else the defender wins.
// Rows: attacker, columns: defender, both in the order -2 (flag), -1 (mine), 0 (bomb), 1..9.
// B both removed, A attacker wins, D defender wins.
const char* const kOutcomes[12] = {
    "BBBDDDDDDDDD", // flag (never attacks, but the comparisons stay defined)
    "BBBDBBBBBBBB", // mine
    "BBBBBBBBBBBB", // bomb
    "AABBDDDDDDDD", // engineer
    "ABBABDDDDDDD", // 2
    "ABBAABDDDDDD", // 3
    "ABBAAABDDDDD", // 4
    "ABBAAAABDDDD", // 5
    "ABBAAAAABDDD", // 6
    "ABBAAAAAABDD", // 7
    "ABBAAAAAAABD", // 8
    "ABBAAAAAAAAB", // 9
};

char Settle(const CArmyPiece& attacker, const CArmyPiece& defender) {
    if (attacker.BothRemoved(defender))
        return 'B';
    return attacker.Beats(defender) ? 'A' : 'D';
}

} // namespace

TEST(Combat, OutcomeOfEveryPairing) {
    for (int a = 0; a < 12; ++a)
        for (int d = 0; d < 12; ++d) {
            const CArmyPiece attacker(static_cast<PieceKind>(a - 2), 0, 1);
            const CArmyPiece defender(static_cast<PieceKind>(d - 2), 1, 1);
            EXPECT_EQ(Settle(attacker, defender), kOutcomes[a][d])
                << "attacker " << a - 2 << " defender " << d - 2;
        }
}

TEST(Combat, LosesToMirrorsBeatsWhereNoBombIsInvolved) {
    for (int a = -2; a <= 9; ++a)
        for (int d = -2; d <= 9; ++d) {
            const CArmyPiece attacker(static_cast<PieceKind>(a), 0, 1);
            const CArmyPiece defender(static_cast<PieceKind>(d), 1, 1);
            if (a == 0 || d == 0) {
                EXPECT_FALSE(attacker.Beats(defender));
                EXPECT_FALSE(attacker.LosesTo(defender));
            } else if (a != d) {
                EXPECT_NE(attacker.Beats(defender), attacker.LosesTo(defender)) << a << " " << d;
            }
        }
    // An officer against a mine both beats it by rank and is removed with it: only the
    // settled order above gives the right outcome.
    const CArmyPiece officer(5, 0, 1), mine(KIND_MINE, 1, 1);
    EXPECT_TRUE(officer.Beats(mine));
    EXPECT_TRUE(officer.BothRemoved(mine));
}

TEST(Combat, BaseComparisonsArePlain) {
    const CBasePiece high(7, 0, 1), low(3, 1, 1), same(7, 1, 1), own(7, 0, 1);
    EXPECT_TRUE(high.Beats(low));
    EXPECT_TRUE(low.LosesTo(high));
    EXPECT_TRUE(high.BothRemoved(same));
    EXPECT_FALSE(high.BothRemoved(own)); // the same owner never removes both
    EXPECT_TRUE(high.IsEnemyOf(low));
    EXPECT_FALSE(high.IsEnemyOf(own));
}

TEST(Combat, DefaultPieceIsUnset) {
    const CBasePiece piece;
    EXPECT_EQ(piece.GetKind(), -1);
    EXPECT_EQ(piece.GetOwner(), -1);
    EXPECT_EQ(piece.IsVisible(), -1);
    CArmyPiece shown(3, 2, 0);
    shown.SetVisible(1);
    EXPECT_EQ(shown.IsVisible(), 1);
}

class Enemies : public ModelTest {};

TEST_F(Enemies, PartnersSitOppositeWithFourSeats) {
    SeatCount = 4;
    const bool expected[4][4] = {
        {false, true, false, true},
        {true, false, true, false},
        {false, true, false, true},
        {true, false, true, false},
    };
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(CArmyPiece(3, static_cast<std::int16_t>(a), 1)
                          .IsEnemyOf(CArmyPiece(3, static_cast<std::int16_t>(b), 1)),
                      expected[a][b])
                << a << " vs " << b;
}

TEST_F(Enemies, EveryOtherSeatWithTwoSeats) {
    SeatCount = 2;
    EXPECT_TRUE(CArmyPiece(3, 0, 1).IsEnemyOf(CArmyPiece(3, 1, 1)));
    EXPECT_TRUE(CArmyPiece(3, 1, 1).IsEnemyOf(CArmyPiece(3, 0, 1)));
    EXPECT_FALSE(CArmyPiece(3, 1, 1).IsEnemyOf(CArmyPiece(9, 1, 1)));
}
