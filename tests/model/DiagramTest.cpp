/*
 * Drives the shared diagram through move records and direct calls, then checks where the pieces
 * stand and what was filed about them. A record's round and seat give a step number; pieces lifted
 * and put down are filed under that step, fallen pieces under the round. StepBack and StepForward
 * replay from the step entries, so a move must be applied before it can be stepped through. Seat
 * count, local mode and hidden pieces are shared words the base fixture resets around each test.
 */
#include "ModelFixture.h"

#include "platform/testing/RecordingMessageBoxes.h"

namespace {

// Takes seat before round, while StepOf takes round before seat. Both are small integers, so a
// swap compiles and lands on another step.
MoveRecord Move(std::int16_t seat, std::int16_t round, PointCode from, PointCode to,
                std::int16_t result, std::int16_t code = MOVE_STEP) {
    return MakeMove(code, seat, round, from, to, result);
}

std::vector<PointCode> Codes(const CBaseDiagram::PieceAtPoint& map) {
    std::vector<PointCode> codes;
    for (const auto& [code, piece] : map)
        codes.push_back(code);
    return codes;
}

// Deleted and Placed use at(), so asking for a step with nothing filed throws and fails the test
// instead of creating an empty entry.
class BoardModel : public FourSeatTest {
protected:
    static const CBaseDiagram::PieceAtPoint& Deleted(std::int32_t step) {
        return Diagram()->GetDeletedPieces().at(step);
    }
    static const CBaseDiagram::PieceAtPoint& Placed(std::int32_t step) {
        return Diagram()->GetPlacedPieces().at(step);
    }
    CRecordingMessageBoxes m_boxes;
};

} // namespace

TEST_F(BoardModel, StepsOrderTheSeatsWithinARound) {
    // Round 2, seat 3 with four seats: 2 * 4 + 3 = 11. With two seats the factor changes: 2 * 2 +
    // 1 = 5.
    EXPECT_EQ(CBaseDiagram::StepOf(2, 3), 11);
    SeatCount = 2;
    EXPECT_EQ(CBaseDiagram::StepOf(2, 1), 5);
}

TEST_F(BoardModel, PlainMoveFilesBothSidesAndReplays) {
    CBasePiece* piece = Put(6, 13, 5, 0);
    Diagram()->ApplyMoveRecord(Move(0, 1, Code(6, 13), Code(6, 12), FIGHT_PLAIN), Board());
    const std::int32_t step = 4;
    EXPECT_EQ(Diagram()->GetLastStep(), step);
    EXPECT_EQ(Diagram()->GetShownStep(), step);
    // One moved piece makes two entries, lifted at its start and put down at its target, because
    // undoing needs both points.
    EXPECT_EQ(Deleted(step), (CBaseDiagram::PieceAtPoint{{Code(6, 13), piece}}));
    EXPECT_EQ(Placed(step), (CBaseDiagram::PieceAtPoint{{Code(6, 12), piece}}));
    EXPECT_EQ(At(6, 12), piece);
    EXPECT_EQ(At(6, 13), nullptr);

    // 999 is a marker: its absence below shows that StepBack replaces the list instead of adding
    // to it.
    std::vector<PointCode> cells{999};
    Diagram()->StepBack(cells);
    // Undoing reports the put-down point before the lifted one; redoing reports them the other way
    // round.
    EXPECT_EQ(cells, (std::vector<PointCode>{Code(6, 12), Code(6, 13)}));
    EXPECT_EQ(At(6, 13), piece);
    EXPECT_EQ(At(6, 12), nullptr);
    EXPECT_EQ(Diagram()->GetShownStep(), 3);

    Diagram()->StepForward(cells);
    EXPECT_EQ(cells, (std::vector<PointCode>{Code(6, 13), Code(6, 12)}));
    EXPECT_EQ(At(6, 12), piece);
    EXPECT_EQ(Diagram()->GetShownStep(), 4);
    EXPECT_EQ(Diagram()->GetRound(), 1);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// Applies, undoes and redoes each result. The records use round 2, so fallen pieces are looked up
// under key 2, attacker before defender.
TEST_F(BoardModel, EveryServerResultAndItsReplay) {
    struct Case {
        std::int16_t result;
        bool attackerAtTarget, defenderAtTarget, attackerAtStart;
        std::vector<int> fallen; // 0 attacker, 1 defender, in order
    } cases[] = {
        {FIGHT_BOTH_REMOVED, false, false, false, {0, 1}},
        {FIGHT_ATTACKER_WINS, true, false, false, {1}},
        {FIGHT_DEFENDER_WINS, false, true, false, {0}},
        {FIGHT_FLAG_TAKEN, true, false, false, {1}},
        {FIGHT_BOTH_REMOVED_IF_PRESENT, false, false, false, {0, 1}},
        {FIGHT_BOTH_REMOVED_FLAGS_SHOWN, false, false, false, {0, 1}},
        {9, false, true, true, {}}, // unknown results change nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The cases share one diagram, so the pieces and the round-2 fallen list of the previous
        // case must go first.
        Diagram()->ClearAll();
        CBasePiece* attacker = Put(6, 13, 7, 0);
        CBasePiece* defender = Put(6, 12, 6, 1);
        Diagram()->ApplyMoveRecord(Move(0, 2, Code(6, 13), Code(6, 12), c.result), Board());
        EXPECT_EQ(At(6, 12), c.attackerAtTarget   ? attacker
                             : c.defenderAtTarget ? defender
                                                  : nullptr);
        EXPECT_EQ(At(6, 13), c.attackerAtStart ? attacker : nullptr);
        std::vector<CBasePiece*> fallen;
        for (int who : c.fallen)
            fallen.push_back(who == 0 ? attacker : defender);
        const auto& lists = Diagram()->GetFallenPieces();
        // If nobody fell, the round may have no entry and at() would throw, so a missing entry
        // counts as an empty list.
        EXPECT_EQ(lists.count(2) ? lists.at(2) : std::vector<CBasePiece*>{}, fallen);

        std::vector<PointCode> cells;
        Diagram()->StepBack(cells);
        EXPECT_EQ(At(6, 13), attacker);
        EXPECT_EQ(At(6, 12), defender);
        Diagram()->StepForward(cells);
        EXPECT_EQ(At(6, 12), c.attackerAtTarget   ? attacker
                             : c.defenderAtTarget ? defender
                                                  : nullptr);
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(BoardModel, AttackerWinsFilesBothPiecesTakenOff) {
    CBasePiece* attacker = Put(6, 13, 7, 0);
    CBasePiece* defender = Put(6, 12, 6, 1);
    Diagram()->ApplyMoveRecord(Move(0, 1, Code(6, 13), Code(6, 12), FIGHT_ATTACKER_WINS), Board());
    // Both pieces count as taken off although only the defender falls: the attacker is lifted from
    // its start, then filed separately as put down at (6, 12).
    EXPECT_EQ(Deleted(4),
              (CBaseDiagram::PieceAtPoint{{Code(6, 12), defender}, {Code(6, 13), attacker}}));
    EXPECT_EQ(Placed(4), (CBaseDiagram::PieceAtPoint{{Code(6, 12), attacker}}));
}

// The same result removes both pieces when an attacker is present. With (6, 13) empty, the
// defender stays and nothing is listed as fallen.
TEST_F(BoardModel, ResultSixWithoutAPieceAtTheStartDoesNothing) {
    CBasePiece* defender = Put(6, 12, 6, 1);
    Diagram()->ApplyMoveRecord(Move(0, 1, Code(6, 13), Code(6, 12), FIGHT_BOTH_REMOVED_IF_PRESENT),
                               Board());
    EXPECT_EQ(At(6, 12), defender);
    EXPECT_TRUE(Diagram()->GetFallenPieces().empty());
}

TEST_F(BoardModel, LocalReplayResolvesFightsFromTheKinds) {
    // In local mode the kinds decide: 9 beats 8 here, and no fallen list is kept although a piece
    // is lost.
    LocalMode = 1;
    CBasePiece* commander = Put(6, 13, 9, 0);
    Put(6, 12, 8, 1);
    // The result field says the attacker lost; a replay settles the fight itself.
    Diagram()->ApplyMoveRecord(Move(0, 1, Code(6, 13), Code(6, 12), FIGHT_DEFENDER_WINS), Board());
    EXPECT_EQ(At(6, 12), commander);
    EXPECT_TRUE(Diagram()->GetFallenPieces().empty());

    // A defender that wins is put back at its point and filed as put down.
    CBasePiece* engineer = Put(8, 11, 1, 1);
    CBasePiece* officer = Put(8, 10, 4, 0);
    // Seat 1 in round 1 files under step 1 * 4 + 1 = 5. Kind 1 attacks kind 4 and loses.
    Diagram()->ApplyMoveRecord(Move(1, 1, Code(8, 11), Code(8, 10), FIGHT_PLAIN), Board());
    EXPECT_EQ(At(8, 10), officer);
    EXPECT_EQ(At(8, 11), nullptr);
    EXPECT_EQ(Placed(5), (CBaseDiagram::PieceAtPoint{{Code(8, 10), officer}}));
    EXPECT_EQ(Deleted(5).at(Code(8, 11)), engineer);

    // Bombs take both away.
    Put(10, 11, 0, 0);
    Put(10, 10, 9, 1);
    Diagram()->ApplyMoveRecord(Move(2, 1, Code(10, 11), Code(10, 10), FIGHT_PLAIN), Board());
    EXPECT_EQ(At(10, 11), nullptr);
    EXPECT_EQ(At(10, 10), nullptr);
}

TEST_F(BoardModel, LocalReplayOfAFlagsShownRecordUsesTheLowHalves) {
    LocalMode = 1;
    CBasePiece* attacker = Put(6, 13, 9, 0);
    Put(6, 12, 3, 1);
    const PointCode flagOfZero = Code(7, 16), flagOfOne = Code(9, 0);
    // Each point field carries two codes, the flag's point in the high 16 bits and the move's
    // point in the low 16. Here from is 716 << 16 | 613, so it can't be used as a point code
    // before it is split.
    Diagram()->ApplyMoveRecord(Move(0, 1, (flagOfZero << 16) | Code(6, 13),
                                    (flagOfOne << 16) | Code(6, 12),
                                    FIGHT_BOTH_REMOVED_FLAGS_SHOWN),
                               Board());
    EXPECT_EQ(At(6, 12), attacker);
    EXPECT_EQ(At(6, 13), nullptr);
}

TEST_F(BoardModel, FlagsShownTurnsBothFlagsFaceUp) {
    Put(6, 13, 0, 0);
    Put(6, 12, 7, 1);
    CBasePiece* hiddenFlag = Diagram()->AddPiece(CBasePoint(9, 0), KIND_FLAG, 1, 0, false);
    Diagram()->AddPiece(CBasePoint(7, 16), KIND_FLAG, 0, 0, false);
    Diagram()->ApplyMoveRecord(Move(0, 1, (Code(7, 16) << 16) | Code(6, 13),
                                    (Code(9, 0) << 16) | Code(6, 12),
                                    FIGHT_BOTH_REMOVED_FLAGS_SHOWN),
                               Board());
    EXPECT_EQ(At(6, 13), nullptr);
    EXPECT_EQ(At(6, 12), nullptr);
    ASSERT_NE(At(7, 16), nullptr);
    EXPECT_EQ(At(7, 16)->GetOwner(), 0);
    EXPECT_EQ(At(7, 16)->IsVisible(), 1);
    ASSERT_NE(At(9, 0), nullptr);
    // The flag now shown at (9, 0) is a different object of the same kind and owner, so a piece
    // pointer taken before the move no longer leads to it.
    EXPECT_NE(At(9, 0), hiddenFlag);
    EXPECT_EQ(At(9, 0)->GetKind(), KIND_FLAG);
    EXPECT_EQ(At(9, 0)->GetOwner(), 1);
    EXPECT_EQ(At(9, 0)->IsVisible(), 1);
    // Only the two fighters are listed as fallen; the flags are shown, not lost.
    ASSERT_EQ(Diagram()->GetFallenPieces().at(1).size(), 2u);
}

// An empty attacker's flag point ends the showing for both sides: the flag at (9, 0) keeps its
// object and stays face down.
TEST_F(BoardModel, FlagsShownSkipsTheDefenderWhenTheAttackersFlagPointIsEmpty) {
    Put(6, 13, 0, 0);
    Put(6, 12, 7, 1);
    CBasePiece* defenderFlag = Diagram()->AddPiece(CBasePoint(9, 0), KIND_FLAG, 1, 0, false);
    Diagram()->ApplyMoveRecord(Move(0, 1, (Code(7, 16) << 16) | Code(6, 13),
                                    (Code(9, 0) << 16) | Code(6, 12),
                                    FIGHT_BOTH_REMOVED_FLAGS_SHOWN),
                               Board());
    EXPECT_EQ(At(7, 16), nullptr);
    EXPECT_EQ(At(9, 0), defenderFlag);
    EXPECT_EQ(defenderFlag->IsVisible(), 0);
}

// Plain codes leave the high halves at 0, which counts as no flag point. Code 0 would be (0, 0),
// which is off the field, so it can't clash with a real flag.
TEST_F(BoardModel, FlagsShownWithoutFlagPointsIsBothRemoved) {
    Put(6, 13, 0, 0);
    Put(6, 12, 7, 1);
    Diagram()->ApplyMoveRecord(Move(0, 1, Code(6, 13), Code(6, 12), FIGHT_BOTH_REMOVED_FLAGS_SHOWN),
                               Board());
    EXPECT_EQ(Diagram()->GetPositions().size(), 0u);
    EXPECT_EQ(Diagram()->GetFallenPieces().at(1).size(), 2u);
}

TEST_F(BoardModel, RecordCodesMoveTheStepsButOnlyMovesChangePieces) {
    CBasePiece* piece = Put(6, 13, 5, 0);
    // Round 3, seat 2 gives step 3 * 4 + 2 = 14. The points are those of a possible move, so the
    // record code alone keeps the piece in place.
    Diagram()->ApplyMoveRecord(Move(2, 3, Code(6, 13), Code(6, 12), FIGHT_PLAIN, MOVE_FORFEIT),
                               Board());
    EXPECT_EQ(Diagram()->GetLastStep(), 14);
    EXPECT_EQ(Diagram()->GetShownStep(), 14);
    Diagram()->ApplyMoveRecord(
        Move(3, 3, Code(6, 13), Code(6, 12), ARMY_OUT_GAVE_UP, MOVE_ARMY_OUT), Board());
    EXPECT_EQ(Diagram()->GetLastStep(), 15);
    EXPECT_EQ(At(6, 13), piece);
    // A record left at its default code is ignored: round 9 does not pull the step counters
    // forward.
    MoveRecord nothing;
    nothing.round = 9;
    Diagram()->RecordMove(nothing);
    EXPECT_EQ(Diagram()->GetLastStep(), 15);
    EXPECT_EQ(Diagram()->GetShownStep(), 15);
    EXPECT_TRUE(Diagram()->GetPlacedPieces().empty());
}

TEST_F(BoardModel, StepBackStopsBelowStepTwoAndStepsWithoutEntriesOneAtATime) {
    Put(6, 13, 5, 0);
    Diagram()->ApplyMoveRecord(Move(1, 1, Code(6, 13), Code(6, 12), FIGHT_PLAIN), Board());
    std::vector<PointCode> cells;
    Diagram()->StepBack(cells); // step 5 -> 4
    Diagram()->StepBack(cells); // step 4 has no entries
    // A step without entries still empties the list, so the points of step 5 do not linger.
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(Diagram()->GetShownStep(), 3);
    Diagram()->StepBack(cells);
    Diagram()->StepBack(cells);
    EXPECT_EQ(Diagram()->GetShownStep(), 1);
    Diagram()->StepBack(cells);
    EXPECT_EQ(Diagram()->GetShownStep(), 1);
}

TEST_F(BoardModel, ReplayDoesNothingWithoutASeatCount) {
    Put(6, 13, 5, 0);
    Diagram()->ApplyMoveRecord(Move(0, 1, Code(6, 13), Code(6, 12), FIGHT_PLAIN), Board());
    // With 0 seats, stepping returns before it touches anything. The marker 1 survives, whereas a
    // step without entries would have cleared the list.
    SeatCount = 0;
    std::vector<PointCode> cells{1};
    Diagram()->StepBack(cells);
    Diagram()->StepForward(cells);
    EXPECT_EQ(Diagram()->GetShownStep(), 4);
    EXPECT_EQ(cells, std::vector<PointCode>{1});
    EXPECT_NE(At(6, 12), nullptr);
}

TEST_F(BoardModel, MissingPiecesAreReportedAndNothingIsPlaced) {
    // All three calls aim at step 4 (round 1, seat 0). The move from the empty (6, 13) is tried
    // before and after a removal is filed at that step, and the two tries give different messages.
    Diagram()->MovePieceAtStep(1, 0, CBasePoint(6, 13), CBasePoint(6, 12), true);
    Put(8, 11, 3, 0);
    Diagram()->RemovePieceAtStep(1, 0, CBasePoint(8, 11), true);
    Diagram()->MovePieceAtStep(1, 0, CBasePoint(6, 13), CBasePoint(6, 12), true);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"ERROR! itermove=m_mapDeletePiece.end()",
                                                         "ERROR! NULL==piece"}));
    EXPECT_EQ(At(6, 12), nullptr);
    EXPECT_FALSE(Diagram()->GetPlacedPieces().count(4));
}

TEST_F(BoardModel, QueriesSwapsAndSeatRemoval) {
    CBasePiece* mine = Put(6, 16, KIND_MINE, 0);
    CBasePiece* officer = Put(8, 15, 6, 0);
    Put(8, 1, 2, 2);
    Put(1, 8, 2, 1);
    CBasePiece copy;
    const CBasePoint at(8, 15);
    EXPECT_TRUE(Diagram()->HasPieceAt(&at, &copy));
    EXPECT_EQ(copy.GetKind(), 6);
    EXPECT_EQ(copy.GetOwner(), 0);
    EXPECT_FALSE(Diagram()->HasPieceAt(nullptr));
    EXPECT_EQ(Diagram()->GetPieceAt(nullptr), nullptr);

    Diagram()->SwapPieces(CBasePoint(6, 16), CBasePoint(8, 15));
    EXPECT_EQ(At(6, 16), officer);
    EXPECT_EQ(At(8, 15), mine);
    Diagram()->SwapPieces(CBasePoint(6, 16), CBasePoint(7, 15)); // an empty point: nothing
    EXPECT_EQ(At(6, 16), officer);

    // After the swap the mine stands at (8, 15). CanAttack goes by owner here, not by kind: even a
    // mine may attack seat 1.
    EXPECT_TRUE(Diagram()->CanAttack(CBasePoint(8, 15), CBasePoint(1, 8)));
    EXPECT_FALSE(Diagram()->CanAttack(CBasePoint(8, 15), CBasePoint(8, 1))); // partner
    EXPECT_FALSE(Diagram()->CanAttack(CBasePoint(8, 15), CBasePoint(8, 2))); // empty
    EXPECT_EQ(Diagram()->Fight(CBasePoint(8, 15), CBasePoint(8, 1)), 0);     // mine vs officer 2
    // The result is told from the first point's side, so swapping the points flips the sign. An
    // empty point gives 0, the same value as the mine fight, so 0 alone does not show that two
    // pieces met.
    EXPECT_EQ(Diagram()->Fight(CBasePoint(8, 1), CBasePoint(6, 16)), -1);
    EXPECT_EQ(Diagram()->Fight(CBasePoint(6, 16), CBasePoint(8, 1)), 1);
    EXPECT_EQ(Diagram()->Fight(CBasePoint(6, 16), CBasePoint(9, 9)), 0);

    // Seat 0's pieces leave the position map without being filed as taken off, so there is no
    // entry from which to step them back.
    Diagram()->RemoveSeatPieces(0, 0, 0);
    EXPECT_EQ(Codes(Diagram()->GetPositions()), (std::vector<PointCode>{Code(1, 8), Code(8, 1)}));
    EXPECT_TRUE(Diagram()->GetDeletedPieces().empty());
}

TEST_F(BoardModel, ClearAllRestartsTheRoundButKeepsTheSteps) {
    Put(6, 13, 5, 0);
    Diagram()->ApplyMoveRecord(Move(0, 2, Code(6, 13), Code(6, 12), FIGHT_PLAIN), Board());
    Diagram()->NextRound();
    // Clearing sets the round to 1 but leaves the step at 2 * 4 + 0 = 8, so round and step no
    // longer agree.
    Diagram()->ClearAll();
    EXPECT_EQ(Diagram()->GetRound(), 1);
    EXPECT_EQ(Diagram()->GetLastStep(), 8);
    EXPECT_EQ(Diagram()->GetShownStep(), 8);
    EXPECT_EQ(Diagram()->GetPieceCount(), 0u);
    EXPECT_TRUE(Diagram()->GetPositions().empty());
    EXPECT_TRUE(Diagram()->GetDeletedPieces().empty());
}

TEST_F(BoardModel, AddingWithRotationPlacesFromTheOwnersView) {
    // The last argument asks for a turn: (7, 16) in seat 1's own view becomes (16 - 16, 7) = (0,
    // 7).
    CBasePiece* piece = Diagram()->AddPiece(CBasePoint(7, 16), KIND_FLAG, 1, 1, true);
    EXPECT_EQ(At(0, 7), piece);
    // A second piece at the same point replaces the first in the position map.
    CBasePiece* other = Diagram()->AddPiece(CBasePoint(0, 7), 3, 1, 1, false);
    EXPECT_EQ(At(0, 7), other);
    // The replaced piece leaves the position map but is still counted, so the count can exceed the
    // number of taken points.
    EXPECT_EQ(Diagram()->GetPieceCount(), 2u);
}

TEST_F(BoardModel, DefaultArmyIsFaceDownOnlyForOthersWhilePiecesAreHidden) {
    SeatUser(0);
    Diagram()->PlaceDefaultArmy(0);
    Diagram()->PlaceDefaultArmy(2);
    EXPECT_EQ(Diagram()->GetPositions().size(), 50u);
    EXPECT_EQ(At(7, 16)->GetKind(), KIND_FLAG);
    EXPECT_EQ(At(7, 16)->IsVisible(), 1);
    EXPECT_EQ(At(9, 0)->GetKind(), KIND_FLAG); // seat 2's (7, 16) after a half turn
    EXPECT_EQ(At(9, 0)->IsVisible(), 0);
    // Switched before seat 1's army is placed, so its flag lands face up although the user sits at
    // seat 0.
    HiddenPieces = 0;
    Diagram()->PlaceDefaultArmy(1);
    EXPECT_EQ(At(0, 7)->IsVisible(), 1);
    EXPECT_EQ(At(0, 7)->GetOwner(), 1);
}
