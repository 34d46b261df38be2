// Game-record files from anywhere: reading must refuse or accept whole, and an accepted record
// must replay onto the board model (locally and as the server's results) without harm.
#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/ResumeManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/testing/RecordingMessageBoxes.h"

// Writes the input to the process's file, loads it through the shared CResumeManager, checks what
// was loaded, then replays its moves twice and steps the diagram back and forward. The board, the
// players and the shared words outlive a call, so they are reset before each load; otherwise one
// input's state would leak into the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CRecordingMessageBoxes boxes;
    static const FuzzInputFile input("junqi-fuzz-record", ".jqr");
    boxes.Clear();
    if (!input.Write(data, size))
        return 0;
    ResetSharedWords();
    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releasePlayerManager();
    // All four seats are filled, with ids 1 to 4, whatever playerCount the file turns out to hold:
    // the check after loading expects a player at every seat.
    for (std::int16_t seat = 0; seat < 4; ++seat) {
        PlayerRecord player;
        InitPersonRecord(player);
        player.id = static_cast<std::uint32_t>(seat + 1);
        player.status = 4;
        player.seatno = seat;
        CSingletonGameParas::getPlayerManager()->AddPerson(player);
    }
    CResumeManager* files = CResumeManager::Instance();
    if (!files->LoadRecord(input.Path()))
        return 0;
    const GameRecord& record = files->Record();
    FUZZ_CHECK(record.version == 1.0);
    FUZZ_CHECK(record.playerCount >= 1 && record.playerCount <= 4);
    for (std::int16_t seat = 0; seat < 4; ++seat) {
        const PlayerRecord* player = CSingletonGameParas::getPlayerManager()->FindBySeat(seat);
        FUZZ_CHECK(player && player->nickname[sizeof player->nickname - 1] == '\0');
    }

    for (const std::int16_t local : {1, 0}) {
        LocalMode = local;
        SeatCount = record.playerCount;
        CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
        CArmyBoard* board = CSingletonGameParas::getBoard();
        diagram->ClearAll();
        files->PlaceRecordPieces();
        for (const MoveRecord& move : record.moves) {
            auto rule = CSingletonGameParas::getRuleFactory()->CreateRule(CBasePoint(), diagram);
            // Judged before the move is applied, while the pieces still stand where the move found
            // them. The result is dropped, so moves after the end of a round are replayed too.
            rule->CheckArmyOut(move, board);
            diagram->ApplyMoveRecord(move, board);
        }
        std::vector<PointCode> cells;
        // The bound on i ends the loop even if the shown step never falls below 2.
        for (std::size_t i = 0; i <= record.moves.size() && diagram->GetShownStep() >= 2; ++i)
            diagram->StepBack(cells);
        for (std::size_t i = 0; i <= record.moves.size(); ++i)
            diagram->StepForward(cells);
    }
    return 0;
}
