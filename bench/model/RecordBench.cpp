// Loading a 500-move game record and replaying all its moves onto the board model.
#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Archive.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Two armies at their default deployments, then moves that shuttle pieces back and forth
// between the front rows and the centre so that every move is a plain step.
std::string WriteRecord() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "junqi-bench-500.jqr").string();
    GameRecord record;
    record.names[0] = "red";
    record.names[1] = "blue";
    record.playerCount = 2;
    record.playerColours[1] = 1;
    for (int i = 0; i < 25; ++i) {
        const int x = CResumeManager::kLayoutCells[i][0];
        const int y = CResumeManager::kLayoutCells[i][1];
        record.startCodes[i] = x * 100 + y;
        record.startKinds[i] = static_cast<std::int16_t>(1 + i % 9);
        record.startCodes[25 + i] = (16 - x) * 100 + (16 - y);
        record.startOwners[25 + i] = 1;
        record.startKinds[25 + i] = static_cast<std::int16_t>(1 + i % 9);
    }
    for (int i = 0; i < 500; ++i) {
        MoveRecord move;
        move.code = MOVE_STEP;
        move.seat = static_cast<std::int16_t>(i % 2);
        move.round = static_cast<std::int16_t>(1 + i / 2);
        const bool out = (i / 2) % 2 == 0;
        const int x = 6 + (i / 4) % 5;
        const int from = move.seat == 0 ? (out ? 11 : 10) : (out ? 5 : 6);
        const int to = move.seat == 0 ? (out ? 10 : 11) : (out ? 6 : 5);
        move.from = x * 100 + from;
        move.to = x * 100 + to;
        record.moves.push_back(move);
    }
    CFile file;
    file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store);
    CResumeManager::Instance()->SerializeRecord(archive, record);
    archive.Close();
    return path;
}

void BM_LoadAndReplay500Moves(benchmark::State& state) {
    const std::string path = WriteRecord();
    LocalMode = 1;
    for (auto _ : state) {
        CResumeManager* files = CResumeManager::Instance();
        if (!files->LoadRecord(path.c_str())) {
            state.SkipWithError("record did not load");
            break;
        }
        const GameRecord& record = files->Record();
        SeatCount = record.playerCount;
        CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
        CArmyBoard* board = CSingletonGameParas::getBoard();
        diagram->ClearAll();
        files->PlaceRecordPieces();
        for (const MoveRecord& move : record.moves)
            diagram->ApplyMoveRecord(move, board);
        benchmark::DoNotOptimize(diagram->GetLastStep());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndReplay500Moves)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
