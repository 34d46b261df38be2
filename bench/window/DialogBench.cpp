// A notice shown modeless until its first frame is painted and presented: the window built from
// its template, the skin, the label and the buttons composed, the picture handed to the native
// window; on the headless backend and on Qt offscreen. Reported as the median of repetitions.
#include "../app/BenchQt.h"

#include "window/DialogInformation.h"

#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Application.h"
#include "res/ModuleResources.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void ShowNotices(benchmark::State& state, WindowTestDriver& driver) {
    InstallModuleResources();
    InstallWindowDeviceContexts();
    CWinApp app;
    CWnd frame;
    frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr, 0);
    app.m_pMainWnd = &frame;
    driver.PumpUntilIdle();
    for (auto _ : state) {
        auto* notice = new CDialogInformation;
        notice->SetText("对方已经离开了游戏，本局结束。");
        notice->ShowModeless();
        driver.PumpUntilIdle();
        state.PauseTiming();
        notice->CloseDialog();
        driver.PumpUntilIdle();
        state.ResumeTiming();
    }
    frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
}

void BM_NoticeFirstFrameHeadless(benchmark::State& state) {
    HeadlessWindowHarness driver;
    ShowNotices(state, driver);
}

void BM_NoticeFirstFrameQtOffscreen(benchmark::State& state) {
    std::unique_ptr<WindowTestDriver> driver = MakeQtDriver();
    ShowNotices(state, *driver);
}

BENCHMARK(BM_NoticeFirstFrameHeadless)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NoticeFirstFrameQtOffscreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
