// A full repaint of the main view at 1024 x 768 on the Qt backend (offscreen, the project's
// fonts): the skin's background, the four seat labels with their names and state texts, the
// title buttons and the title, into the view's memory bitmap and onto the window's surface.
#include "../app/BenchQt.h"

#include "../../tests/platform/files/RepositoryModule.h"
#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Module.h"
#include "platform/window/Application.h"
#include "window/MainFrame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

void Seat(std::uint32_t id, std::int16_t seat, const char* nickname, const char* userName) {
    PlayerRecord record;
    InitPersonRecord(record);
    record.id = id;
    record.seatno = seat;
    record.status = ROLE_PLAYER;
    CopyName(record.nickname, nickname, std::strlen(nickname));
    CopyName(record.username, userName, std::strlen(userName));
    CSingletonGameParas::getPlayerManager()->AddPerson(record);
}

void BM_RepaintMainView(benchmark::State& state) {
    auto qt = MakeQtDriver();
    UseRepositoryModulePath();
    SeatCount = 4;
    Seat(10, 0, "红方", "name1");
    Seat(3, 1, "绿方", "name3");
    Seat(1, 2, "蓝方", "name2");
    Seat(14, 3, "紫方", "name4");
    CSingletonGameParas::getPlayerManager()->SetMyId(10);
    GetSkin();

    CWinApp app;
    CMainFrame frame;
    app.m_pMainWnd = &frame;
    frame.LoadFrame("Lanvik军旗!");
    frame.ActivateFrame();
    qt->PumpUntilIdle();
    CMainView& view = frame.GetMainView();
    for (auto _ : state) {
        view.Invalidate(FALSE);
        view.UpdateWindow();
    }
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    CSingletonGameParas::releasePlayerManager();
    SetModuleFilePath("");
}
BENCHMARK(BM_RepaintMainView)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
