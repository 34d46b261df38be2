// Move legality position by position: seeded sets of random positions, each check timed
// on its own (the fastest of several batches of repeated checks, so that a busy machine adds as
// little as it can), and the distribution over the positions printed as counters: median, 99th
// percentile, maximum, and how many positions take longer than 2 microseconds.
#include "BenchTable.h"
#include "BoardPoints.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include <time.h>

namespace {

struct Placed {
    CBasePoint point;
    PieceKind kind;
    std::int16_t owner;
};

struct Position {
    std::vector<Placed> pieces;
    CBasePoint from;
    CBasePoint to;
};

// Four default armies thinned out to a middle game by 60 random removals; one of the user's
// pieces moves to any board point.
std::vector<Position> MiddleGamePositions(int count) {
    const std::vector<CBasePoint> board = PointsWhere(CArmyBoard::IsBoardPoint);
    std::mt19937 random(20261220);
    std::vector<Position> positions(static_cast<std::size_t>(count));
    for (Position& position : positions) {
        CSingletonGameParas::releaseDiagram();
        SeatCount = 4;
        for (std::int16_t seat = 0; seat < 4; ++seat)
            CSingletonGameParas::getDiagram()->PlaceDefaultArmy(seat);
        for (int i = 0; i < 60; ++i)
            CSingletonGameParas::getDiagram()->RemovePieceAtStep(
                1, 0, board[random() % board.size()], false);
        std::vector<CBasePoint> own;
        for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions()) {
            position.pieces.push_back(
                {CBasePoint::FromCode(code), piece->GetKind(), piece->GetOwner()});
            if (piece->GetOwner() == 0)
                own.push_back(CBasePoint::FromCode(code));
        }
        position.from = own.empty() ? board[0] : own[random() % own.size()];
        position.to = board[random() % board.size()];
    }
    CSingletonGameParas::releaseDiagram();
    return positions;
}

// Between 20 and 80 pieces of all four seats anywhere on the board; the user's piece (an
// engineer every other time) on a railway point, aiming at a railway point three times in four
// and at any board point otherwise.
std::vector<Position> CrowdedPositions(int count) {
    const std::vector<CBasePoint> board = PointsWhere(CArmyBoard::IsBoardPoint);
    const std::vector<CBasePoint> railway = PointsWhere(CArmyBoard::IsRailwayPoint);
    std::mt19937 random(20261219);
    std::vector<Position> positions(static_cast<std::size_t>(count));
    for (Position& position : positions) {
        const int pieces = 20 + static_cast<int>(random() % 61);
        for (int i = 0; i < pieces; ++i)
            position.pieces.push_back({board[random() % board.size()],
                                       static_cast<PieceKind>(static_cast<int>(random() % 12) - 2),
                                       static_cast<std::int16_t>(random() % 4)});
        position.from = railway[random() % railway.size()];
        const PieceKind kind =
            random() % 2 ? KIND_ENGINEER : static_cast<PieceKind>(2 + random() % 8);
        position.pieces.push_back({position.from, kind, 0});
        position.to =
            random() % 4 ? railway[random() % railway.size()] : board[random() % board.size()];
    }
    return positions;
}

// Between 8 and 47 pieces of an enemy on railway points, the user's piece (an engineer two times
// in three) on a railway point aiming at another: the railway search alone decides.
std::vector<Position> RailwayPositions(int count) {
    const std::vector<CBasePoint> railway = PointsWhere(CArmyBoard::IsRailwayPoint);
    std::mt19937 random(20261218);
    std::vector<Position> positions(static_cast<std::size_t>(count));
    for (Position& position : positions) {
        const int pieces = 8 + static_cast<int>(random() % 40);
        for (int i = 0; i < pieces; ++i)
            position.pieces.push_back({railway[random() % railway.size()], 3, 1});
        position.from = railway[random() % railway.size()];
        position.to = railway[random() % railway.size()];
        const PieceKind kind = random() % 3 != 0 ? KIND_ENGINEER : 5;
        position.pieces.push_back({position.from, kind, 0});
    }
    return positions;
}

void SetUpTable(const Position& position) {
    FreshTable();
    for (const Placed& piece : position.pieces)
        CSingletonGameParas::getDiagram()->AddPiece(piece.point, piece.kind, piece.owner, 1, false);
}

bool Check(const Position& position) {
    auto rule = CSingletonGameParas::getRuleFactory()->CreateRule(CBasePoint(), nullptr);
    return rule->CheckMove(0, position.from, position.to, CSingletonGameParas::getBoard(), 0);
}

// (<chrono> cannot be compiled with the GBK execution character set.)
double NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The time of one check in nanoseconds: the fastest of `batches` batches of `repeats` checks.
double TimeOneCheck(const Position& position, int batches, int repeats) {
    double best = 1e300;
    for (int batch = 0; batch < batches; ++batch) {
        const double start = NowNanoseconds();
        for (int i = 0; i < repeats; ++i)
            benchmark::DoNotOptimize(Check(position));
        best = std::min(best, (NowNanoseconds() - start) / repeats);
    }
    return best;
}

void BM_CheckPositionByPosition(benchmark::State& state, std::vector<Position> (*make)(int count)) {
    const std::vector<Position> positions = make(static_cast<int>(state.range(0)));
    std::vector<double> times;
    int legal = 0;
    for (auto _ : state) {
        times.clear();
        legal = 0;
        for (const Position& position : positions) {
            SetUpTable(position);
            legal += Check(position);
            times.push_back(TimeOneCheck(position, 7, 40));
        }
    }
    const std::vector<double> unsorted = times;
    std::sort(times.begin(), times.end());
    auto quantile = [&times](double q) {
        return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
    };
    state.counters["median_ns"] = quantile(0.5);
    state.counters["p99_ns"] = quantile(0.99);
    state.counters["max_ns"] = times.back();
    state.counters["over_2us"] = static_cast<double>(
        std::count_if(times.begin(), times.end(), [](double t) { return t > 2000.0; }));
    state.counters["slowest"] =
        static_cast<double>(std::max_element(unsorted.begin(), unsorted.end()) - unsorted.begin());
    state.counters["legal"] = legal;
    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releasePlayerManager();
}
BENCHMARK_CAPTURE(BM_CheckPositionByPosition, middle_game, MiddleGamePositions)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckPositionByPosition, crowded, CrowdedPositions)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckPositionByPosition, railway, RailwayPositions)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
