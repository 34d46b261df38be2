// Move legality: random positions, the two worst cases of an exhaustive search (beside the
// literal search itself, run in this same binary), and an engineer's full set of destinations.
#include "BenchTable.h"
#include "LiteralRailwaySearch.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void Put(int x, int y, PieceKind kind, std::int16_t owner) {
    CSingletonGameParas::getDiagram()->AddPiece(
        CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)), kind, owner, 1,
        false);
}

// Makes a new rule object on each call, so every time measured through here includes creating the
// rule as well as checking the move.
bool Check(int fx, int fy, int tx, int ty) {
    auto rule = CSingletonGameParas::getRuleFactory()->CreateRule(CBasePoint(), nullptr);
    return rule->CheckMove(0,
                           CBasePoint(static_cast<std::int16_t>(fx), static_cast<std::int16_t>(fy)),
                           CBasePoint(static_cast<std::int16_t>(tx), static_cast<std::int16_t>(ty)),
                           CSingletonGameParas::getBoard(), 0);
}

// One piece's start (fx, fy), its target (tx, ty) and the points where other pieces stand in its
// way.
struct WorstCase {
    int fx, fy, tx, ty;
    std::vector<std::pair<int, int>> blockers;
};
// The blockers stand directly beside the target (1, 6): one at the next x, one at the next y.
const WorstCase kUnreachable{6, 15, 1, 6, {{2, 6}, {1, 7}}};
// Start and target share y 14, four columns apart; the one blocker stands next to the target, at
// (10, 13).
const WorstCase kLongDetour{6, 14, 10, 14, {{10, 13}}};

void SetUpWorstCase(const WorstCase& c) {
    // Must come first: it drops the shared diagram, and with it whatever an earlier benchmark left
    // on the board.
    FreshTable();
    Put(c.fx, c.fy, 1, 0);
    for (const auto& [x, y] : c.blockers)
        Put(x, y, 3, 2);
}

void BM_CheckRandomPositions(benchmark::State& state) {
    FreshTable();
    // The fixed seed gives the same board and the same moves on every run, which keeps the results
    // comparable.
    std::mt19937 random(7);
    std::vector<CBasePoint> points;
    for (std::int16_t y = 0; y < 17; ++y)
        for (std::int16_t x = 0; x < 17; ++x)
            if (CArmyBoard::IsBoardPoint(x, y))
                points.emplace_back(x, y);
    for (std::int16_t seat = 0; seat < 4; ++seat)
        CSingletonGameParas::getDiagram()->PlaceDefaultArmy(seat);
    // Thin the armies out to a middle game.
    for (int i = 0; i < 60; ++i) {
        // A draw may hit a point that is empty or was drawn before, so 60 draws take away at most
        // 60 pieces.
        const CBasePoint& at = points[random() % points.size()];
        CSingletonGameParas::getDiagram()->RemovePieceAtStep(1, 0, at, false);
    }
    // Each piece left to seat 0 gets 20 random targets, with no filter for legality, so legal and
    // refused moves are timed together.
    std::vector<std::pair<CBasePoint, CBasePoint>> moves;
    for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions())
        if (piece->GetOwner() == 0)
            for (int i = 0; i < 20; ++i)
                moves.emplace_back(CBasePoint::FromCode(code), points[random() % points.size()]);
    std::size_t next = 0;
    for (auto _ : state) {
        // The index wraps round: with 400 moves, pass 400 checks move 0 again. The list must hold
        // at least one move, because a remainder by zero is undefined.
        const auto& [from, to] = moves[next++ % moves.size()];
        benchmark::DoNotOptimize(Check(from.x, from.y, to.x, to.y));
    }
}
BENCHMARK(BM_CheckRandomPositions)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WorstCase(benchmark::State& state, const WorstCase& c) {
    // Laid once, outside the loop, so that only the checks are timed.
    SetUpWorstCase(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(Check(c.fx, c.fy, c.tx, c.ty));
}
BENCHMARK_CAPTURE(BM_WorstCase, unreachable, kUnreachable)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_WorstCase, long_detour, kLongDetour)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LiteralWorstCase(benchmark::State& state, const WorstCase& c) {
    SetUpWorstCase(c);
    // The literal search asks this callback whether a point is occupied. It reads the same diagram
    // the rule check uses, so both searches face the same board.
    LiteralRailwaySearch literal([](int x, int y) {
        const CBasePoint point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        return CSingletonGameParas::getDiagram()->GetPieceAt(&point) != nullptr;
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(literal.Find(c.fx, c.fy, c.tx, c.ty, true));
    state.counters["runs"] = static_cast<double>(literal.Runs());
}
// The count is fixed at three passes instead of being left to the library, which would otherwise
// repeat the search until it had run long enough.
BENCHMARK_CAPTURE(BM_LiteralWorstCase, unreachable, kUnreachable)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LiteralWorstCase, long_detour, kLongDetour)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_EngineerDestinations(benchmark::State& state) {
    FreshTable();
    Put(8, 8, 1, 0);
    int legal = 0;
    for (auto _ : state) {
        // Starts again on each pass, so the counter reports the destinations of one sweep and not
        // a sum over all passes.
        legal = 0;
        // One pass sweeps the whole 17 by 17 grid, so the reported time is for the full set of
        // checks. Points off the board and the piece's own point (8, 8) are passed over without a
        // check.
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                if (CArmyBoard::IsBoardPoint(x, y) && (x != 8 || y != 8) && Check(8, 8, x, y))
                    ++legal;
    }
    state.counters["destinations"] = legal;
}
BENCHMARK(BM_EngineerDestinations)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
