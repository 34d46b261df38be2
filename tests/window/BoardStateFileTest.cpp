// The board's state file: written after every handled game message while a path is set, the
// same text for the same model (so a catch-up that rebuilds the round reads as before), nothing
// at all without a path.
#include "BoardFixture.h"

#include "../platform/files/TemporaryFolder.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "window/BoardStateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>

namespace {

using Table = BoardTable<HeadlessWindowHarness>;

class BoardStateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        table.Open(2, 0);
        Table::Seat(0, 100, "Alice", true);
        Table::Seat(1, 200, "Bob");
    }
    void TearDown() override {
        SetBoardStateFile("");
        table.Close();
    }
    std::string Path() const { return folder.Path() + "/state.txt"; }
    std::string State() const { return folder.Read("state.txt"); }

    // A round's start and three moves: a plain step, a lost attack and a won one.
    void PlayRound(const std::function<void()>& afterDeployStart = {}) {
        table.Receive(MSG_DEPLOY_START, kDeployStart);
        if (afterDeployStart)
            afterDeployStart();
        table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}, {901, 7}, {716, -2}}));
        table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{900, -2}, {606, 3}, {1005, 1}}));
        table.Receive(MSG_PLAY_START, SeatBody{0, 0});
        table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_PLAIN, 611, 610));
        table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_DEFENDER_WINS, 606, 610));
        table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_ATTACKER_WINS, 901, 1005, 2));
    }

    TemporaryFolder folder;
    Table table;
};

TEST_F(BoardStateFileTest, EachHandledMessageReplacesTheFileWithTheModelAndTheTurn) {
    SetBoardStateFile(Path());
    table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}, {716, -2}}));
    EXPECT_EQ(State(), "junqi-board-state 1\n"
                       "round 1\n"
                       "steps 0 0\n"
                       "turn -1\n"
                       "piece 611 5 0 1\n"
                       "piece 716 -2 0 1\n"
                       "end\n");
    table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{606, 3}, {1005, 1}}));
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_PLAIN, 611, 610));
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_DEFENDER_WINS, 606, 610));
    // Bob's piece fell attacking; his pieces lie face down for the user.
    EXPECT_EQ(State(), "junqi-board-state 1\n"
                       "round 2\n"
                       "steps 3 3\n"
                       "turn 0\n"
                       "piece 610 5 0 1\n"
                       "piece 716 -2 0 1\n"
                       "piece 1005 1 1 0\n"
                       "fallen 1 3 1 0\n"
                       "placed 2 610 5 0 1\n"
                       "taken 2 611 5 0 1\n"
                       "taken 3 606 3 1 0\n"
                       "end\n");
    // The file alone is in the folder: no half-written one is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(BoardStateFileTest, ARoundRebuiltByACatchUpReadsAsBefore) {
    SetBoardStateFile(Path());
    PlayRound();
    const std::string before = State();
    ASSERT_NE(before.find("fallen"), std::string::npos) << before;
    // The server resends the round's start, its deployments and moves after a reconnect.
    table.Receive(MSG_CATCHUP_BEGIN, Bytes{});
    // The resent start empties the board, and the file says so, before the round is rebuilt.
    PlayRound([&] { EXPECT_NE(State(), before); });
    table.Receive(MSG_CATCHUP_END, Bytes{});
    EXPECT_EQ(State(), before);
}

TEST_F(BoardStateFileTest, WithoutAPathNothingIsWrittenAndAnUnwritableOneIsSkipped) {
    PlayRound();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    SetBoardStateFile(folder.Path() + "/missing/state.txt");
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_PLAIN, 900, 1000));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 0);
}

} // namespace
