// The board window: a full repaint of a crowded board (100 pieces, a last move, a selection and
// a 10-point trail) on the headless backend and on Qt offscreen, and the hover judgement of one
// mouse move over a target, on its first visit (the rule's check) and on a repeat (the cache).
// A mouse move is measured up to the invalidation it makes; the paint it causes is not.
#include "app/SkinManager.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Module.h"
#include "platform/sound/Sound.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "protocol/CommunicationLayer.h"
#include "res/ModuleResources.h"
#include "window/ArmyBoardImp.h"
#include "window/ArmyBoardWindow.h"

#include "../../tests/platform/files/RepositoryModule.h"
#include "../app/BenchQt.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>
#include <string>

namespace {

class SilentSound : public ISoundOutput {
public:
    void Play(std::shared_ptr<const WaveSound>) override {}
    void Stop() override {}
};

void UseCommittedSkin() {
    static const bool loaded = [] {
        UseRepositoryModulePath();
        SeatCount = 4;
        GetSkin();
        SetModuleFilePath("");
        return true;
    }();
    (void)loaded;
}

// Four seats with their default armies (100 pieces), the user at seat 0 and to move.
struct BoardScene {
    CWnd view;
    std::unique_ptr<CArmyBoardImp> pane;
    SilentSound sound;

    BoardScene() {
        ResetSharedWords();
        InstallModuleResources();
        UseCommittedSkin();
        SetSoundOutput(&sound);
        InstallBoardWindowFactory();
        SeatCount = 4;
        LocalMode = 0;
        view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 738), nullptr,
                      0);
        pane = std::make_unique<CArmyBoardImp>();
        pane->Create(&view, &view);
        const RECT& rect = GetSkin()->m_rcChessBoard;
        pane->Move(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        for (std::int16_t seat = 0; seat < 4; ++seat) {
            PlayerRecord record;
            InitPersonRecord(record);
            record.id = 100u + static_cast<std::uint32_t>(seat);
            record.status = ROLE_PLAYER;
            record.seatno = seat;
            CSingletonGameParas::getPlayerManager()->AddPerson(record);
        }
        CSingletonGameParas::getPlayerManager()->SetMyId(100);
        CSingletonGameParas::getPlayerManager()->SetTurnSeat(0);
        for (std::int16_t seat = 0; seat < 4; ++seat)
            CSingletonGameParas::getDiagram()->PlaceDefaultArmy(seat);
        GameState = 2;
        CArmyBoardWindow* board = pane->GetBoard();
        board->m_vecLastMove = {1011, 1010};
        board->m_vecSelection = {611, 610};
        board->m_vecMovePath = {1011, 1010, 1008, 1108, 1207, 1107, 1008, 806, 808, 1010};
    }
    ~BoardScene() {
        pane.reset();
        view.DestroyWindow();
        SetSoundOutput(nullptr);
        CSingletonGameParas::setBoardFactory(nullptr);
        ResetSharedWords();
    }
    CArmyBoardWindow* Board() const { return pane->GetBoard(); }
    LPARAM PixelOf(int x, int y) const {
        const CPoint pixel = Board()->PointToPixel(Board()->ToView(
            CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))));
        return MAKELPARAM(pixel.x, pixel.y);
    }
};

void Repaint(benchmark::State& state, WindowTestDriver& driver) {
    BoardScene scene;
    driver.PumpUntilIdle();
    for (auto _ : state) {
        scene.Board()->Redraw();
        driver.PumpUntilIdle();
    }
}

void BM_BoardRepaintHeadless(benchmark::State& state) {
    auto qt = MakeQtDriver();
    qt.reset(); // Qt stays up to decode the piece strip; the windows are the headless backend's
    HeadlessWindowHarness harness;
    Repaint(state, harness);
}
BENCHMARK(BM_BoardRepaintHeadless)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_BoardRepaintQt(benchmark::State& state) {
    auto qt = MakeQtDriver();
    Repaint(state, *qt);
}
BENCHMARK(BM_BoardRepaintQt)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

double NowSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The user's engineer at (8, 11) is picked; the pointer goes round three free points up the
// railway, (8, 10), (8, 8) and (8, 6).
void HoverJudgement(benchmark::State& state, bool firstVisit) {
    HeadlessWindowHarness harness;
    BoardScene scene;
    CArmyBoardWindow* board = scene.Board();
    board->m_vecMovePath.clear();
    CSingletonGameParas::getDiagram()->SwapPieces(CBasePoint(8, 11), CBasePoint(6, 11));
    const auto pick = [&] {
        board->ResetRound();
        board->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, scene.PixelOf(8, 11));
        board->SendMessage(WM_LBUTTONUP, 0, scene.PixelOf(8, 11));
    };
    pick();
    const LPARAM targets[] = {scene.PixelOf(8, 10), scene.PixelOf(8, 8), scene.PixelOf(8, 6)};
    std::size_t next = 0;
    for (auto _ : state) {
        if (firstVisit)
            pick();
        const LPARAM at = targets[next++ % 3];
        const double start = NowSeconds();
        board->SendMessage(WM_MOUSEMOVE, 0, at);
        state.SetIterationTime(NowSeconds() - start);
        if (next % 64 == 0)
            harness.PumpUntilIdle(); // the paints the moves asked for, not timed
    }
    if (!board->IsPicked())
        state.SkipWithError("the piece is not picked");
}

void BM_HoverFirstVisit(benchmark::State& state) {
    HoverJudgement(state, true);
}
BENCHMARK(BM_HoverFirstVisit)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_HoverRepeat(benchmark::State& state) {
    HoverJudgement(state, false);
}
BENCHMARK(BM_HoverRepeat)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
