/*
 * Checks the shared game objects that CSingletonGameParas hands out for the current GameType, and
 * the turn clock's own single instance. An object is made on first use, returned again on later
 * calls, and replaced by a fresh one only after its release. The diagram, board, piece factory,
 * rule factory and player manager are each reached through their own getter.
 */
#include "ModelFixture.h"

#include "model/ArmyPiece.h"
#include "model/PieceFactory.h"
#include "model/RuleFactory.h"

class Registries : public ModelTest {};

// A pointer obtained under one game type stays registered while another type is current. Switching
// to 7 gives four different objects, and going back to -1 returns the first ones.
TEST_F(Registries, EachGameTypeGetsItsOwnObjectsOnFirstUse) {
    ASSERT_EQ(GameType, -1);
    CArmyDiagram* first = CSingletonGameParas::getDiagram();
    EXPECT_EQ(CSingletonGameParas::getDiagram(), first);
    CArmyBoard* board = CSingletonGameParas::getBoard();
    EXPECT_EQ(CSingletonGameParas::getBoard(), board);
    CBasePieceFactory* pieces = CSingletonGameParas::getPieceFactory();
    CArmyRuleFactory* rules = CSingletonGameParas::getRuleFactory();

    GameType = 7;
    EXPECT_NE(CSingletonGameParas::getDiagram(), first);
    EXPECT_NE(CSingletonGameParas::getBoard(), board);
    EXPECT_NE(CSingletonGameParas::getPieceFactory(), pieces);
    EXPECT_NE(CSingletonGameParas::getRuleFactory(), rules);

    GameType = -1; // the earlier objects stay registered
    EXPECT_EQ(CSingletonGameParas::getDiagram(), first);
    EXPECT_EQ(CSingletonGameParas::getBoard(), board);
    EXPECT_EQ(CSingletonGameParas::getPieceFactory(), pieces);
}

TEST_F(Registries, ReleaseStartsAfresh) {
    // Each object gets a visible change first, so the checks after the release can tell a new
    // object from the old one.
    CSingletonGameParas::getDiagram()->AddPiece(CBasePoint(8, 8), 3, 0, 1, false);
    CSingletonGameParas::getBoard()->m_vecSelection = {808};
    CSingletonGameParas::getPlayerManager()->SetTurnSeat(2);

    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releaseBoard();
    CSingletonGameParas::releasePlayerManager();
    EXPECT_TRUE(CSingletonGameParas::getDiagram()->GetPositions().empty());
    EXPECT_TRUE(CSingletonGameParas::getBoard()->m_vecSelection.empty());
    EXPECT_EQ(CSingletonGameParas::getPlayerManager()->GetTurnSeat(), -1);
    EXPECT_TRUE(CSingletonGameParas::getPlayerManager()->Players().empty());
}

TEST_F(Registries, TheWindowLayerCanReplaceHowBoardsAreMade) {
    EXPECT_NE(dynamic_cast<CRecordingBoard*>(CSingletonGameParas::getBoard()), nullptr);
    // The board has to be released before the factory is cleared, because a board that is already
    // registered would be returned again and the factory would not be asked. With no factory set,
    // a board that is not a CRecordingBoard is made.
    CSingletonGameParas::releaseBoard();
    CSingletonGameParas::setBoardFactory(nullptr);
    EXPECT_EQ(dynamic_cast<CRecordingBoard*>(CSingletonGameParas::getBoard()), nullptr);
}

TEST_F(Registries, FactoriesMakeArmyObjectsOwnedByTheCaller) {
    // CreatePiece takes owner, kind, visibility, whereas AddPiece and the CArmyPiece constructor
    // take the kind before the owner. Swapped integers would compile without complaint.
    std::unique_ptr<CBasePiece> piece =
        CSingletonGameParas::getPieceFactory()->CreatePiece(2, 9, 0);
    ASSERT_NE(dynamic_cast<CArmyPiece*>(piece.get()), nullptr);
    EXPECT_EQ(piece->GetOwner(), 2);
    EXPECT_EQ(piece->GetKind(), 9);
    EXPECT_EQ(piece->IsVisible(), 0);

    std::unique_ptr<CBaseRule> first =
        CSingletonGameParas::getRuleFactory()->CreateRule(CBasePoint(), nullptr);
    std::unique_ptr<CBaseRule> second =
        CSingletonGameParas::getRuleFactory()->CreateRule(CBasePoint(), nullptr);
    auto* a = dynamic_cast<CArmyRule*>(first.get());
    auto* b = dynamic_cast<CArmyRule*>(second.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Writing to one rule's path and finding the other's empty shows that rules share no working
    // state.
    a->m_vecPath.push_back(611);
    EXPECT_TRUE(b->m_vecPath.empty());
}

TEST_F(Registries, BoardPieceQueriesAnswerForBoardPointsOnly) {
    // The model may hold something under a code that is no board point; the board does not see it.
    CSingletonGameParas::getDiagram()->AddPiece(CBasePoint(7, 7), 3, 0, 1, false);
    CSingletonGameParas::getDiagram()->AddPiece(CBasePoint(8, 8), 4, 1, 0, false);
    CArmyBoard* board = CSingletonGameParas::getBoard();
    EXPECT_FALSE(board->HasPieceAt(CBasePoint(7, 7)));
    EXPECT_EQ(board->GetPieceAt(CBasePoint(7, 7)), nullptr);
    // A default piece holds -1 in kind, owner and visibility, so the values 4, 1 and 0 can only
    // have come from HasPieceAt filling it in. The second argument is optional.
    CBasePiece copy;
    EXPECT_TRUE(board->HasPieceAt(CBasePoint(8, 8), &copy));
    EXPECT_EQ(copy.GetKind(), 4);
    EXPECT_EQ(copy.GetOwner(), 1);
    EXPECT_EQ(copy.IsVisible(), 0);
    // With both seat arguments equal the point stays as it is: (3, 4) gives 3 * 100 + 4 = 304.
    EXPECT_EQ(board->RotatePoint(2, 2, CBasePoint(3, 4)).GetCode(), 304);
}

// The limit itself still counts as in time: 60 elapsed is not over a limit of 60, but 61 is. Reset
// clears the elapsed time in place, while ReleaseInstance ends the object, so the old pointer must
// not be used after it.
TEST_F(Registries, TurnClockStartsAtItsSetting) {
    CPlayerTimeControl* clock = CPlayerTimeControl::Instance();
    EXPECT_EQ(clock->m_nMoveLimit, 60);
    EXPECT_EQ(clock->m_nElapsed, 0);
    clock->m_nElapsed = 60;
    EXPECT_FALSE(clock->IsOverLimit());
    clock->m_nElapsed = 61;
    EXPECT_TRUE(clock->IsOverLimit());
    clock->Reset();
    EXPECT_EQ(clock->m_nElapsed, 0);
    clock->m_nElapsed = 7;
    CPlayerTimeControl::ReleaseInstance();
    EXPECT_EQ(CPlayerTimeControl::Instance()->m_nElapsed, 0);
}
