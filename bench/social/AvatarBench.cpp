// A small avatar window's animation on the real Qt backend, offscreen: one tick of its timer on
// the manual clock, which moves a 120 x 160 two-frame picture to its other frame, and the repaint
// that follows (picture, button strip, composition into the top-level window). Each repetition
// is one tick; the median is the figure.

#include "../../tests/platform/gdi/GifWriter.h"
#include "app/BaseTool.h"
#include "model/PlayerManager.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Registry.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "social/AvactBoard.h"
#include "social/AvactManager.h"
#include "tests/platform/files/HallRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Prepares one animated avatar and then times single ticks of its timer. Environment writes a
// two-frame GIF and its configuration to a temporary folder, registers one person and only then
// starts the avatar manager, which needs all of that in place. The benchmark finds the person's
// board by id, moves the harness clock on by one period and checks that the picture changed. The
// environment is shared by the repetitions, so each one starts from the frame the last one left.
class Listener final : public CGameActionListion {
public:
    CRect GetActionShowRect(std::uint32_t) override { return CRect(300, 100, 420, 260); }
    CRect GetSeatShowRect(std::uint32_t) override { return CRect(12, 42, 108, 138); }
    void ShowActionBoard(int, int, std::uint32_t) override {}
    void SendAction(const ActionRequest*) override {}
};

// Members are built in the order declared, so the harness exists before the parent window. The
// manager is held by pointer because it can be made only after the constructor body has written
// the files and registered the person.
struct Environment {
    QtWindowHarness harness;
    std::string folder;
    CWnd parent;
    Listener listener;
    CBaseTool directory;
    std::unique_ptr<CAvactManager> manager;

    Environment() {
        InstallQtPainting();
        char pattern[] = "/tmp/junqi-avatar-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        UseHallInstallFolder(folder + "/registry", folder, {"config", "VorShow"});
        Write(folder + "/config/avatarconfig.ini",
              "[PUBLIC]\ndefaultavatarmale=blink.gif\nAvactOrigionSize=120,160\n"
              "AvactCoreRect=0,40,120,100\n");
        const std::uint32_t palette[4] = {0x2040C0, 0xE02020, 0x20A040, 0xF0D020};
        // One palette index per pixel, 19,200 to a frame. The first frame is all index 2 and the
        // second all index 3, so a tick changes the whole picture.
        const std::size_t pixels = 120 * 160;
        const auto gif = WriteGif(120, 160, palette,
                                  {GifFrame{std::vector<std::uint8_t>(pixels, 2), 5, {}},
                                   GifFrame{std::vector<std::uint8_t>(pixels, 3), 5, {}}});
        Write(folder + "/VorShow/blink.gif", std::string(gif.begin(), gif.end()));

        // Drops any player registry left from earlier, so that person 8 goes into a new one.
        CSingletonGameParas::releasePlayerManager();
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = 8;
        record.sex = 1;
        record.status = 4;
        record.seatno = 1;
        record.watchno = -1;
        CSingletonGameParas::getPlayerManager()->AddPerson(record);
        // The person is looked up again so that the directory is given the registry's entry and
        // not the local record, which ends with this constructor.
        directory.AddPerson(CSingletonGameParas::getPlayerManager()->FindById(8));
        parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr,
                        0);
        manager = std::make_unique<CAvactManager>(&parent, &listener, &directory);
        manager->Init();
        // Runs the work that opening the windows left pending, so that it does not fall into the
        // first timed tick.
        harness.PumpUntilIdle();
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
};

// Built on the first call and never deleted, so its windows are not torn down among the static
// destructors at exit.
Environment& Shared() {
    static Environment* environment = new Environment;
    return *environment;
}

void BM_SmallAnimatedAvatarRepaint(benchmark::State& state) {
    Environment& environment = Shared();
    const CAvactBoard* board = environment.manager->FindBoard(8);
    // Without a board and an animated picture there is no frame to compare, so this leaves before
    // the loop touches either.
    if (board == nullptr || board->Image() == nullptr || !board->Image()->IsAnimated()) {
        state.SkipWithError("no animated avatar");
        return;
    }
    for (auto _ : state) {
        const int frame = board->Image()->GetCurrentFrame();
        const auto start = std::chrono::steady_clock::now();
        // The harness clock is advanced by hand while steady_clock measures the real time that the
        // tick's work takes.
        environment.harness.Advance(CAvactBoard::animationPeriodMs);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // With two frames, a tick that moved on by two would end on the same index and be reported
        // here as well.
        if (board->Image()->GetCurrentFrame() == frame)
            state.SkipWithError("the frame did not move on");
    }
}
// One iteration per repetition makes each tick a sample of its own, so the median and the maximum
// are taken over 300 single ticks and not over averages. Manual time keeps the frame check out of
// the figure.
BENCHMARK(BM_SmallAnimatedAvatarRepaint)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMicrosecond);

} // namespace
