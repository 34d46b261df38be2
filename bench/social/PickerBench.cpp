// The action picker's paint on the Qt backend (offscreen, the project's action skin): a 400 x 300
// picker whose page is full (7 x 4 cells, 28 actions), each preview a GIF held as bytes. Two
// figures: a repaint of the open picker (its pictures decoded once, when it first painted), and
// a picker opened and painted from nothing, which decodes every preview from its bytes. The
// median is the figure.

#include "app/ActionSkin.h"
#include "app/BaseTool.h"
#include "platform/files/Registry.h"
#include "platform/gdi/WindowDC.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/window/Application.h"
#include "res/ModuleResources.h"
#include "social/ActionManager.h"
#include "social/DialogActionBoard.h"
#include "social/GameActionListion.h"
#include "tests/platform/files/HallRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Times the action picker in two states: open and redrawn in place, or created anew on each pass.
// Both share one Environment, built on first use, which installs the painting backend, resources
// and skin, writes a folder with 28 actions and loads the catalogue before any picker exists. Each
// benchmark gives its board the environment's view and manager, shows it at the same rectangle,
// and destroys it and pumps before moving on. Listener answers with empty rectangles and drops
// requests, as the benchmarks choose no action.
class Listener final : public CGameActionListion {
public:
    CRect GetActionShowRect(std::uint32_t) override { return CRect(); }
    CRect GetSeatShowRect(std::uint32_t) override { return CRect(); }
    void ShowActionBoard(int, int, std::uint32_t) override {}
    void SendAction(const ActionRequest*) override {}
};

// Returns an empty string when the file cannot be opened, since the iterator is then at its end
// from the start. It reads the skin picture from beside the executable, found through
// /proc/self/exe, so the result does not depend on the working directory.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The stream is a temporary, so the file is flushed and closed by the time this returns and can be
// read at once.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// From (100, 100) to (500, 400), which is 400 x 300, the same size as boardsize in the ini below.
const CRect kPlace(100, 100, 500, 400);

struct Environment {
    QtWindowHarness harness;
    CRecordingMessageBoxes boxes;
    CWinApp app;
    CWnd view;
    Listener listener;
    CBaseTool directory;
    std::string folder;
    std::unique_ptr<CActionManager> manager;

    Environment() {
        // The process-wide parts are installed before the first window is created further down.
        InstallQtPainting();
        InstallModuleResources();
        InstallWindowDeviceContexts();
        GetActionSkin().LoadSkin();
        char pattern[] = "/tmp/junqi-picker-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        UseHallInstallFolder(folder + "/registry", folder, {"config", "VorMagicAction"});
        // The skin's own default picture stands for every preview: a real 40 x 40 GIF.
        const std::string gif =
            ReadAll((std::filesystem::read_symlink("/proc/self/exe").parent_path() / "actionskin" /
                     "defaultPreview.gif")
                        .string());
        std::string ini = "[PUBLIC]\npreviewpicsize=40,40\nboardsize=400,300\ntypecount=1\n"
                          "[TYPE0]\nname=type\nitemcount=28\n";
        // 28 items are exactly one page of 7 x 4 cells. Each gets a preview file of its own,
        // though the bytes are the same, so the catalogue has 28 separate pictures.
        for (int item = 0; item < 28; ++item) {
            const std::string n = std::to_string(item);
            ini += "item" + n + "ID=" + n + "\nitem" + n + "name=action" + n + "\nitem" + n +
                   "preview=" + n + ".gif\n";
            Write(folder + "/VorMagicAction/" + n + ".gif", gif);
        }
        Write(folder + "/config/actionconfig.ini", ini);
        view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0);
        app.m_pMainWnd = &view;
        manager = std::make_unique<CActionManager>(&view, &listener, &directory, nullptr);
        // Has to come after the ini and the preview files are written, since the catalogue is
        // loaded from them.
        manager->LoadConfig();
        harness.PumpUntilIdle();
    }
};

// Made once for both benchmarks and never deleted, so the view and the loaded catalogue stay valid
// for each board that points to them.
Environment& Shared() {
    static Environment* environment = new Environment;
    return *environment;
}

void PickerRepaint(benchmark::State& state) {
    Environment& environment = Shared();
    auto* board = new CDialogActionBoard(&environment.view, environment.manager.get(), 0);
    board->ShowAt(&environment.view, kPlace);
    // The opening paint decodes the 28 previews; without this pump that work would land in the
    // first timed pass.
    environment.harness.PumpUntilIdle();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The two null arguments mean the whole client area. RDW_INVALIDATE marks it as needing
        // paint, RDW_ERASE has the background redrawn too, and RDW_UPDATENOW paints before the
        // call returns instead of waiting for the queue.
        board->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        environment.harness.PumpUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // The pump after closing runs the work it leaves pending, so none of it spills into the next
    // benchmark.
    board->DestroyWindow();
    environment.harness.PumpUntilIdle();
}
BENCHMARK(PickerRepaint)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void PickerOpenedAndPaintedFromPreviewBytes(benchmark::State& state) {
    Environment& environment = Shared();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Construction is inside the timed part, since a new board has no decoded pictures to
        // reuse; that is what sets this figure apart from the repaint.
        auto* board = new CDialogActionBoard(&environment.view, environment.manager.get(), 0);
        board->ShowAt(&environment.view, kPlace);
        environment.harness.PumpUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Closing comes after the end time is taken, so it is not counted, and the next pass
        // starts with no picker open.
        board->DestroyWindow();
        environment.harness.PumpUntilIdle();
    }
}
BENCHMARK(PickerOpenedAndPaintedFromPreviewBytes)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
