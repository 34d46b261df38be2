// Loading a 500-move game record and replaying all its moves onto the board model.
#include "ShuttleRecord.h"
#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Archive.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::string WriteRecord() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "junqi-bench-500.jqr").string();
    WriteShuttleRecord(path);
    return path;
}

void BM_LoadAndReplay500Moves(benchmark::State& state) {
    const std::string path = WriteRecord();
    // Set once before the timed loop, so that every load and replay below runs in local mode.
    LocalMode = 1;
    for (auto _ : state) {
        CResumeManager* files = CResumeManager::Instance();
        if (!files->LoadRecord(path.c_str())) {
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            state.SkipWithError("record did not load");
            break;
        }
        const GameRecord& record = files->Record();
        SeatCount = record.playerCount;
        CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
        CArmyBoard* board = CSingletonGameParas::getBoard();
        // The diagram is shared and outlives a pass, so the pieces of the previous replay must go
        // before the start position is laid again.
        diagram->ClearAll();
        files->PlaceRecordPieces();
        // Order matters: the first move takes a piece from 611 to 610, and the third takes it from
        // there back to 611.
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
