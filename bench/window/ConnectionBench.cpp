// The connection against the local test game server (tests/peer/peer_server.py), on the Qt
// backend offscreen with the real socket control: from the connect to the end of the board's
// first repaint after the server's 606 (login and round opening included), and per received
// move, from the data event that hands over the move's body to the end of the board's repaint.
// Each figure is taken with the steady clock around the real event loop, so the printed time
// is the measured one (manual time), and the medians of the repetitions are the figures.
#include "../app/BenchQt.h"
#include "ConnectionBenchQt.h"
#include "tests/peer/PeerProcess.h"

#include "../../tests/platform/files/RepositoryModule.h"
#include "app/HostSettings.h"
#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Module.h"
#include "platform/window/Application.h"
#include "protocol/MessageTypes.h"
#include "protocol/SequenceCounters.h"
#include "window/ArmyBoardWindow.h"
#include "window/MainFrame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// What the timed control and board saw, for the benchmark loop to read.
struct Timing {
    double lastReceive = 0;
    std::int16_t watchedType = 0;
    double watchedReceive = 0;
    double handlingStart = 0;
    double handlingEnd = 0;
    double paintStart = 0;
    bool paintWanted = false;
    std::optional<double> paintEnd;
};
Timing g_timing;

// The Qt control, with the time of each data event taken before the game sees it.
class TimedSocketControl final : public ISocketControl, public ISocketControlEvents {
public:
    explicit TimedSocketControl(ISocketControlEvents& game)
        : m_game(game), m_inner(MakeQtSocketControl(*this)) {}

    void Reset() override { m_inner->Reset(); }
    bool Connect(const std::string& host, std::int32_t port) override {
        return m_inner->Connect(host, port);
    }
    std::int16_t Send(const BYTE* data, std::int16_t length) override {
        return m_inner->Send(data, length);
    }
    void SetProxy(std::int16_t kind, const std::string& host, std::int32_t port) override {
        m_inner->SetProxy(kind, host, port);
    }
    void SetProxyWithCredentials(std::int16_t kind, const std::string& host, std::int32_t port,
                                 const std::string& user, const std::string& password) override {
        m_inner->SetProxyWithCredentials(kind, host, port, user, password);
    }
    bool ReadBytes(std::int32_t count) override { return m_inner->ReadBytes(count); }

    void OnSockConnect(std::int16_t status) override { m_game.OnSockConnect(status); }
    void OnSockReceive(const BYTE* data, std::int32_t count) override {
        g_timing.lastReceive = SteadyNowSeconds();
        m_game.OnSockReceive(data, count);
    }

private:
    ISocketControlEvents& m_game;
    std::unique_ptr<ISocketControl> m_inner;
};

// The board, noting the end of its first paint after a message of the watched type. The body's
// data event is the last one before the message reaches the board.
class TimedBoard final : public CArmyBoardWindow {
public:
    void OnGameMessage(const MessageHeader& header, std::span<const std::uint8_t> body) override {
        if (header.type == g_timing.watchedType) {
            g_timing.watchedReceive = g_timing.lastReceive;
            g_timing.handlingStart = SteadyNowSeconds();
            g_timing.paintWanted = true;
            g_timing.paintEnd.reset();
        }
        CArmyBoardWindow::OnGameMessage(header, body);
        if (header.type == g_timing.watchedType)
            g_timing.handlingEnd = SteadyNowSeconds();
    }

protected:
    void OnPaint() override {
        if (g_timing.paintWanted)
            g_timing.paintStart = SteadyNowSeconds();
        CArmyBoardWindow::OnPaint();
        if (g_timing.paintWanted) {
            g_timing.paintWanted = false;
            g_timing.paintEnd = SteadyNowSeconds();
        }
    }
};

PeerTable OneSeatTable() {
    PeerTable table;
    table.json = R"({"seats": 2, "first": 0, "people": [
        {"id": 70001, "username": "east", "seat": 0}]})";
    table.timeoutSeconds = 600;
    return table;
}

// The table of the user alone at seat 0 of two.
void SeatTheUser() {
    LocalMode = 0;
    SeatCount = 2;
    PlayerRecord record;
    InitPersonRecord(record);
    record.id = 70001;
    record.seatno = 0;
    record.status = ROLE_PLAYER;
    CopyName(record.nickname, "east", 4);
    CopyName(record.username, "east", 4);
    CSingletonGameParas::getPlayerManager()->AddPerson(record);
    CSingletonGameParas::getPlayerManager()->SetMyId(70001);
}

// The program's world: the committed skin, the timed control and board.
class Session {
public:
    Session() : m_qt(MakeQtDriver()) {
        UseRepositoryModulePath();
        GetSkin();
        SetSocketControlFactory([](ISocketControlEvents& events) {
            return std::make_unique<TimedSocketControl>(events);
        });
        SetSocketConnectTimeout(8000);
        CSingletonGameParas::setBoardFactory([] { return std::make_unique<TimedBoard>(); });
    }
    ~Session() {
        CloseFrame();
        CSingletonGameParas::setBoardFactory(nullptr);
        SetSocketControlFactory(nullptr);
        SetModuleFilePath("");
    }

    // A frame for the server's port, not yet connected.
    bool OpenFrame(int port) {
        ResetHostSettings();
        ResetSequences();
        SeatTheUser();
        ConnectSettings.serverAddress = "127.0.0.1";
        ConnectSettings.serverPort = port;
        m_frame = std::make_unique<CMainFrame>();
        m_app.m_pMainWnd = m_frame.get();
        if (!m_frame->LoadFrame("Lanvik"))
            return false;
        m_frame->ActivateFrame();
        m_qt->PumpUntilIdle();
        return true;
    }
    void CloseFrame() {
        if (!m_frame)
            return;
        m_app.m_pMainWnd = nullptr;
        if (m_frame->GetSafeHwnd())
            m_frame->DestroyWindow();
        m_frame.reset();
        m_qt->PumpUntilIdle();
    }
    CMainFrame& Frame() { return *m_frame; }

    // Runs Qt's events and the layer's work until the board has painted after the watched
    // message; false after 15 s.
    bool WaitForPaint() {
        const double deadline = SteadyNowSeconds() + 15;
        while (!g_timing.paintEnd) {
            if (SteadyNowSeconds() > deadline)
                return false;
            ProcessQtEvents(5);
            m_qt->PumpUntilIdle();
        }
        return true;
    }

private:
    std::unique_ptr<WindowTestDriver> m_qt;
    CWinApp m_app;
    std::unique_ptr<CMainFrame> m_frame;
};

void BM_ConnectToFirstBoardPaint(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        PeerProcess peer(OneSeatTable());
        const int port = peer.WaitForPort();
        if (port == 0 || !session.OpenFrame(port)) {
            state.SkipWithError(("no server or frame: " + peer.Error()).c_str());
            break;
        }
        g_timing = Timing{};
        g_timing.watchedType = MSG_DEPLOY_START;
        const auto start = SteadyNowSeconds();
        session.Frame().ConnectGameServer();
        if (!session.WaitForPaint()) {
            state.SkipWithError("no board paint after 606");
            break;
        }
        state.SetIterationTime(*g_timing.paintEnd - start);
        session.CloseFrame();
        peer.Command("quit");
    }
}
BENCHMARK(BM_ConnectToFirstBoardPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The move record as the server sends it: code, seat, result, two padding bytes, from, to, time,
// round, in network order.
std::string MoveHex(std::int32_t from, std::int32_t to, std::int16_t round) {
    char hex[41];
    std::snprintf(hex, sizeof hex, "%04x%04x%04x0000%08x%08x%04x%04x", 1, 0, 0,
                  static_cast<unsigned>(from), static_cast<unsigned>(to), 0,
                  static_cast<unsigned>(round));
    return hex;
}

void BM_ReceivedMoveToBoardPaint(benchmark::State& state) {
    Session session;
    PeerProcess peer(OneSeatTable());
    const int port = peer.WaitForPort();
    if (port == 0 || !session.OpenFrame(port)) {
        state.SkipWithError(("no server or frame: " + peer.Error()).c_str());
        return;
    }
    g_timing = Timing{};
    g_timing.watchedType = MSG_DEPLOY_START;
    session.Frame().ConnectGameServer();
    if (!session.WaitForPaint()) {
        state.SkipWithError("no board paint after 606");
        return;
    }
    // The front-row piece of the user's default army steps forward and back. Beside the figure,
    // the mean parts of it: from the data event to the board's handler, the handler, from there
    // to the board's paint (the other windows' work and paints), the paint itself.
    std::int16_t round = 1;
    double toBoard = 0;
    double handling = 0;
    double toPaint = 0;
    double painting = 0;
    for (auto _ : state) {
        const bool forward = round % 2 == 1;
        const std::string body = forward ? MoveHex(611, 610, round) : MoveHex(610, 611, round);
        ++round;
        g_timing.watchedType = MSG_MOVE;
        g_timing.paintEnd.reset();
        if (peer.Command("send 0 631 " + body) != "ok" || !session.WaitForPaint()) {
            state.SkipWithError("a sent move was not painted");
            break;
        }
        state.SetIterationTime(*g_timing.paintEnd - g_timing.watchedReceive);
        toBoard += g_timing.handlingStart - g_timing.watchedReceive;
        handling += g_timing.handlingEnd - g_timing.handlingStart;
        toPaint += g_timing.paintStart - g_timing.handlingEnd;
        painting += *g_timing.paintEnd - g_timing.paintStart;
    }
    const double perMoveUs = 1e6 / static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["to_board_us"] = toBoard * perMoveUs;
    state.counters["handling_us"] = handling * perMoveUs;
    state.counters["to_paint_us"] = toPaint * perMoveUs;
    state.counters["paint_us"] = painting * perMoveUs;
    session.CloseFrame();
    peer.Command("quit");
}
BENCHMARK(BM_ReceivedMoveToBoardPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
