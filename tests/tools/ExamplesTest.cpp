// The committed examples: re-created byte for byte by their generator, and what they show, read
// from the committed files and checked against the rules written out here.
#include "ExampleGame.h"
#include "ExampleLayout.h"

#include "../model/ModelFixture.h"
#include "../platform/files/TemporaryFolder.h"

#include "model/ArmyPiece.h"
#include "model/ResumeManager.h"
#include "platform/base/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

// Ends the failure message of the byte comparison, so that whoever changed the generator on
// purpose sees how to renew the files.
const char* const kRegenerate =
    "examples/ no longer matches what its generator writes; if the change is meant, regenerate "
    "with: cmake --build build/normal --target junqi_examplegen && "
    "build/normal/tools/junqi_examplegen examples";

// Gives the path, not the contents.
std::string Committed(const char* name) {
    return std::string(JUNQI_SOURCE_DIR) + "/examples/" + name;
}

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string, so
// callers have to check for that.
std::string ReadBytes(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

TEST(Examples, TheGeneratorRecreatesBothFilesByteForByte) {
    TemporaryFolder folder;
    const examplegen::ExampleGame game = examplegen::PlayExampleGame(examplegen::kExampleSeed);
    // An empty list of moves is how the generator's failure to find a fitting game from the seed
    // shows up here.
    ASSERT_FALSE(game.record.moves.empty()) << "the seeded game no longer ends as it must";
    const std::string gamePath = folder.Path() + "/" + examplegen::kGameFile;
    ASSERT_TRUE(examplegen::WriteGameRecord(game.record, WindowsPathFromPosix(gamePath)));
    const std::string layoutPath = folder.Path() + "/" + examplegen::kLayoutFile;
    // The writer returns a text that is empty on success, so a failure prints its own reason.
    ASSERT_EQ(examplegen::WriteExampleLayout(WindowsPathFromPosix(layoutPath),
                                             WindowsPathFromPosix(JUNQI_SOURCE_DIR "/")),
              "");

    for (const auto& [made, name] : {std::pair{gamePath, examplegen::kGameFile},
                                     std::pair{layoutPath, examplegen::kLayoutFile}}) {
        const std::string fresh = ReadBytes(made);
        const std::string committed = ReadBytes(Committed(name));
        // Without this check two unreadable files would compare as equal.
        ASSERT_FALSE(fresh.empty()) << name;
        // The search stops at the end of the shorter text. If one file is the beginning of the
        // other, the place reported is the shorter one's length. It serves the message only; the
        // comparison below decides.
        const auto differ =
            std::mismatch(fresh.begin(), fresh.end(), committed.begin(), committed.end());
        EXPECT_TRUE(fresh == committed)
            << name << ": " << fresh.size() << " bytes written, " << committed.size()
            << " committed, the first difference at byte " << (differ.first - fresh.begin()) << ". "
            << kRegenerate;
    }
}

// The combat rules written out: attacker kind a against defender kind b.
std::int16_t ExpectedResult(PieceKind a, PieceKind b) {
    // The order of the tests carries the rules: bombs and equal kinds are settled first, so a bomb
    // on a mine removes both before the mine's own rule is reached.
    if (a == KIND_BOMB || b == KIND_BOMB || a == b)
        return FIGHT_BOTH_REMOVED;
    if (b == KIND_MINE)
        return a == KIND_ENGINEER ? FIGHT_ATTACKER_WINS : FIGHT_BOTH_REMOVED;
    if (b == KIND_FLAG)
        return FIGHT_FLAG_TAKEN;
    // With bombs, mines and flags as defenders dealt with, the larger number wins; equal numbers
    // were settled at the top.
    return a > b ? FIGHT_ATTACKER_WINS : FIGHT_DEFENDER_WINS;
}

// What a move shows, as a replay's viewer names it.
std::string Shown(PieceKind a, PieceKind b) {
    // The texts are the keys counted in the replay and must match the list at its end. The first
    // test that fits names the move, so a bomb on a bomb counts as "bomb attacks".
    if (b == KIND_FLAG)
        return "flag taken";
    if (a == KIND_BOMB)
        return "bomb attacks";
    if (b == KIND_BOMB)
        return "bomb hit";
    if (b == KIND_MINE)
        return a == KIND_ENGINEER ? "engineer clears a mine" : "officer on a mine";
    if (a == b)
        return "both fall";
    return a > b ? "attacker wins" : "defender wins";
}

// One army: its cells in the owner's view and the kind on each.
void ExpectWholeArmy(const std::map<PointCode, PieceKind>& army) {
    // The cells a layout may use, as a set, so that the comparison below does not depend on their
    // order.
    std::set<PointCode> cells;
    for (const auto& cell : CResumeManager::kLayoutCells)
        cells.insert(Code(cell[0], cell[1]));
    std::set<PointCode> placed;
    std::map<PieceKind, int> counts;
    for (const auto& [code, kind] : army) {
        placed.insert(code);
        ++counts[kind];
        // The last two digits of a code are its y: Code(7, 16) gives 16. In the owner's view 11 is
        // the front row and 16 the last.
        const int y = code % 100;
        if (kind == KIND_BOMB) {
            EXPECT_NE(y, 11) << "a bomb in the front row at " << code;
        } else if (kind == KIND_MINE) {
            EXPECT_GE(y, 15) << "a mine before the last two rows at " << code;
        } else if (kind == KIND_FLAG) {
            EXPECT_TRUE(code == Code(7, 16) || code == Code(9, 16)) << "the flag at " << code;
        }
    }
    // Equal sets mean that no cell is left empty and no piece stands elsewhere.
    EXPECT_EQ(placed, cells);
    // The numbers add up to 25 pieces. Two pieces recorded on one cell would share a map entry, so
    // the counts would fall short and show it.
    const std::map<PieceKind, int> army25 = {{-2, 1}, {-1, 3}, {0, 2}, {1, 3}, {2, 3}, {3, 3},
                                             {4, 2},  {5, 2},  {6, 2}, {7, 2}, {8, 1}, {9, 1}};
    EXPECT_EQ(counts, army25);
}

class ExampleGameTest : public FourSeatTest {
protected:
    // The user id at each seat. The replay uses the same table to make the player whose turn it is
    // the current user.
    static constexpr std::uint32_t kIds[4] = {10, 3, 1, 14};
    void SetUp() override {
        FourSeatTest::SetUp();
        for (std::int16_t seat = 0; seat < 4; ++seat)
            SeatUser(seat, kIds[seat]);
    }
};

TEST_F(ExampleGameTest, TheGameIsALegalFourSeatRoundThatShowsEveryOutcome) {
    CResumeManager* files = CResumeManager::Instance();
    ASSERT_TRUE(files->LoadRecord(WindowsPathFromPosix(Committed("four-players.jqr")).c_str()));
    const GameRecord& record = files->Record();
    ASSERT_EQ(record.playerCount, 4);
    // Colours equal seats in this record, which lets the replay compare a piece's owner directly
    // with the seat that moves.
    for (std::int16_t colour = 0; colour < 4; ++colour)
        EXPECT_EQ(record.playerColours[colour], colour);

    std::map<PointCode, PieceKind> armies[4];
    for (int i = 0; i < GameRecord::kStartEntries; ++i) {
        const std::int16_t owner = record.startOwners[i];
        // The owner indexes the array below, so a value outside 0 to 3 has to stop the test here.
        ASSERT_TRUE(owner >= 0 && owner < 4) << i;
        // The record keeps its start positions in one reference view. Turning them into the
        // owner's view allows one set of cells and rows to serve for the four armies.
        const CBasePoint view =
            Board()->RotatePoint(ReferenceSeat, owner, CBasePoint::FromCode(record.startCodes[i]));
        armies[owner][view.GetCode()] = record.startKinds[i];
    }
    for (std::int16_t owner = 0; owner < 4; ++owner) {
        SCOPED_TRACE(owner);
        ExpectWholeArmy(armies[owner]);
    }

    // Sets up the board that the replay below changes move by move; the checks before a move
    // depend on the earlier ones having been applied.
    files->PlaceRecordPieces();
    std::map<std::string, int> shown;
    std::int16_t expectedSeat = 0;
    std::int32_t lastStep = 0;
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        const MoveRecord& move = record.moves[i];
        SCOPED_TRACE(i);
        ASSERT_EQ(move.seat, expectedSeat);
        // Steps must rise strictly, so a repeated or reordered move fails even when its seat is
        // the expected one.
        ASSERT_GT(CBaseDiagram::StepOf(move.round, move.seat), lastStep);
        lastStep = CBaseDiagram::StepOf(move.round, move.seat);
        Players()->SetMyId(kIds[move.seat]);
        // The owner of a taken flag, noted while the target can still be looked up on the board;
        // -1 means no flag fell in this move.
        std::int16_t captured = -1;
        if (move.code == MOVE_ARMY_OUT) {
            EXPECT_EQ(move.result, ARMY_OUT_GAVE_UP);
            ++shown["army out"];
        } else {
            ASSERT_EQ(move.code, MOVE_STEP);
            const CBasePoint from = CBasePoint::FromCode(move.from);
            const CBasePoint to = CBasePoint::FromCode(move.to);
            const CBasePiece* mover = Diagram()->GetPieceAt(&from);
            ASSERT_NE(mover, nullptr);
            ASSERT_EQ(mover->GetOwner(), move.seat);
            // The rule object is kept in a variable because m_vecPath is read from it after
            // CheckMoveCore has run.
            auto rule = Rule();
            ASSERT_TRUE(rule->CheckMoveCore(from, to, Board()))
                << "kind " << mover->GetKind() << " from " << move.from << " to " << move.to;
            if (const CBasePiece* target = Diagram()->GetPieceAt(&to)) {
                EXPECT_EQ(move.result, ExpectedResult(mover->GetKind(), target->GetKind()));
                ++shown[Shown(mover->GetKind(), target->GetKind())];
                if (move.result == FIGHT_FLAG_TAKEN)
                    captured = target->GetOwner();
            } else {
                EXPECT_EQ(move.result, FIGHT_PLAIN);
                // A move to an empty cell counts as a railway run only if its path has at least
                // four entries; shorter ones are legal but add nothing to the tally.
                if (rule->m_vecPath.size() >= 4)
                    ++shown["railway run"];
            }
        }
        // Asked before the move is applied. It must say true for the last move and false for the
        // others, so a record that stops early or runs on fails.
        const bool over = Rule()->CheckArmyOut(move, Board());
        EXPECT_EQ(over, i + 1 == record.moves.size()) << "the round ends with the last move";
        Diagram()->ApplyMoveRecord(move, Board());
        // The loser's remaining pieces go after the move itself has been applied, so that later
        // moves meet a board without them.
        if (captured >= 0)
            Diagram()->RemoveSeatPieces(0, captured, 0);
        if (move.code == MOVE_ARMY_OUT)
            Diagram()->RemoveSeatPieces(0, move.seat, 0);
        // Goes on by at least one seat, 3 wrapping to 0, and then past seats whose state is 1:
        // after seat 1, with seat 2 in that state, seat 3 is next.
        do
            expectedSeat = static_cast<std::int16_t>((expectedSeat + 1) % 4);
        while (Players()->GetSeatState(expectedSeat) == 1);
    }
    EXPECT_EQ(record.moves.back().result, FIGHT_FLAG_TAKEN);

    // Looking up a missing outcome creates a zero, so what the game fails to show is reported by
    // name, and the remaining outcomes are still checked.
    for (const char* outcome :
         {"railway run", "attacker wins", "defender wins", "both fall", "bomb attacks", "bomb hit",
          "officer on a mine", "engineer clears a mine", "army out", "flag taken"})
        EXPECT_GT(shown[outcome], 0) << outcome;
}

class ExampleLayoutTest : public ModelTest {};

TEST_F(ExampleLayoutTest, TheLayoutIsAWholeArmyInTheFilesOrder) {
    const std::string path = Committed("opening.jqrd");
    // The exact size catches bytes missing or added at the end, apart from what the reader makes
    // of them.
    EXPECT_EQ(ReadBytes(path).size(), CResumeManager::kLayoutFileSize);
    LayoutRecord layout;
    ASSERT_TRUE(
        CResumeManager::Instance()->ReadLayoutFile(WindowsPathFromPosix(path).c_str(), layout));
    std::map<PointCode, PieceKind> army;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        // The order matters as well as the set: entry i must lie on cell i of the table.
        EXPECT_EQ(layout.point[i],
                  Code(CResumeManager::kLayoutCells[i][0], CResumeManager::kLayoutCells[i][1]));
        army[layout.point[i]] = layout.kind[i];
    }
    ExpectWholeArmy(army);
    // Not the default army: the example shows a deployment of its own.
    bool rearranged = false;
    // One cell with another kind is enough. Exchanging two pieces of the same kind would not
    // count, since kinds are compared cell by cell.
    for (const CArmyDiagram::DefaultCell& cell : CArmyDiagram::kDefaultArmy)
        rearranged = rearranged || army[Code(cell.x, cell.y)] != cell.kind;
    EXPECT_TRUE(rearranged);
}

} // namespace
