// A 500-move game record through the button bar's loader: the file read and checked, the moves
// sent and looped back by the main frame to the view, the bar and the board, which replays them
// (headless; the board's repaints coalesce into one paint when the loop runs idle). Beside it,
// one step back and one forward on the replayed game.
#include "../../tests/platform/files/RepositoryModule.h"
#include "../model/ShuttleRecord.h"
#include "app/SkinManager.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Path.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/Module.h"
#include "platform/sound/Sound.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Application.h"
#include "protocol/CommunicationLayer.h"
#include "res/ModuleResources.h"
#include "window/ArmyBoardWindow.h"
#include "window/ButtonBoardImp.h"
#include "window/MainFrame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Plays a stored game through the windows of a local table and times the whole load, then single
// steps within the loaded game. Each benchmark writes the record to a temporary file, builds a
// LocalTable, loads the file through the button bar and pumps the harness until the replay has
// finished. LocalTable sets up process-wide state such as the seat count, players, sound output
// and communication host, and takes it down again, so only one may exist at a time. SilentSound
// keeps the replay from playing anything.
class SilentSound : public ISoundOutput {
public:
    void Play(std::shared_ptr<const WaveSound>) override {}
    void Stop() override {}
};

// Returns the POSIX path, which the callers need for deleting the file; the writer and the loader
// take the Windows form. The name is fixed, so each benchmark overwrites the same file and two
// runs at once would disturb each other.
std::string WriteRecord() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "junqi-bench-bar-500.jqr").string();
    WriteShuttleRecord(WindowsPathFromPosix(path));
    return path;
}

// The local table with its main frame, the frame looping sends back to its windows.
struct LocalTable {
    // Declared first, so it is built before the frame and destroyed after it.
    HeadlessWindowHarness harness;
    SilentSound sound;
    CWinApp app;
    std::unique_ptr<CMainFrame> frame;

    LocalTable() {
        ResetSharedWords();
        InstallModuleResources();
        UseRepositoryModulePath();
        SeatCount = 4;
        GetSkin();
        // The global output now points to a member of this object, so the destructor has to clear
        // it before the member goes.
        SetSoundOutput(&sound);
        InstallBoardWindowFactory();
        LocalMode = 1;
        // Indexed by seat, and not in numerical order: seat 1 is name3 and seat 2 is name2.
        const char* names[] = {"name1", "name3", "name2", "name4"};
        for (std::int16_t seat = 0; seat < 4; ++seat) {
            PlayerRecord record;
            InitPersonRecord(record);
            record.id = 100u + static_cast<std::uint32_t>(seat);
            record.status = ROLE_PLAYER;
            record.seatno = seat;
            CopyName(record.username, names[seat], std::strlen(names[seat]));
            CSingletonGameParas::getPlayerManager()->AddPerson(record);
        }
        // Id 100 belongs to seat 0, since ids are 100 plus the seat.
        CSingletonGameParas::getPlayerManager()->SetMyId(100);
        frame = std::make_unique<CMainFrame>();
        app.m_pMainWnd = frame.get();
        frame->LoadFrame("Lanvik军旗!");
        frame->ActivateFrame();
        // Must be set before a record is loaded, because the moves come back to the windows
        // through this frame.
        CCommunicationLayer::SetHost(frame.get());
        harness.PumpUntilIdle();
    }
    ~LocalTable() {
        // The host is cleared before the frame is destroyed, so the communication layer is not
        // left pointing to a dead window. The main window pointer is cleared for the same reason.
        CCommunicationLayer::SetHost(nullptr);
        frame.reset();
        app.m_pMainWnd = nullptr;
        SetSoundOutput(nullptr);
        SetModuleFilePath("");
        ResetSharedWords();
    }
    // Reaches through the frame's main view, so it can be used only while the frame exists.
    CButtonBoard& Bar() { return *frame->GetMainView().GetButtonBoardImp()->GetBar(); }
};

void BM_LoadFileAndReplay500Moves(benchmark::State& state) {
    const std::string path = WriteRecord();
    LocalTable table;
    const std::string windowsPath = WindowsPathFromPosix(path);
    // The table is kept between passes, so from the second pass on the record is loaded over a
    // game that has already been replayed.
    for (auto _ : state) {
        if (!table.Bar().LoadFile(windowsPath)) {
            state.SkipWithError("record did not load");
            // Leaves the loop and not the function, so the file is still removed below.
            break;
        }
        // Part of the timed work: the pump carries the replay and its paint to the end, where
        // LoadFile alone may return earlier.
        table.harness.PumpUntilIdle();
        benchmark::DoNotOptimize(CSingletonGameParas::getDiagram()->GetLastStep());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFileAndReplay500Moves)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StepBackAndForward(benchmark::State& state) {
    const std::string path = WriteRecord();
    LocalTable table;
    if (!table.Bar().LoadFile(WindowsPathFromPosix(path))) {
        state.SkipWithError("record did not load");
        return;
    }
    // Lets the replay finish first, so that the steps start from the loaded game and not from the
    // middle of it.
    table.harness.PumpUntilIdle();
    for (auto _ : state) {
        // Back and then forward returns to the same position, so each pass starts alike. The
        // single pump follows both steps, and the figure is for the pair, not for one step.
        table.Bar().StepReplay(false);
        table.Bar().StepReplay(true);
        table.harness.PumpUntilIdle();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StepBackAndForward)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
