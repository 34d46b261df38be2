#include "model/RailwayGraph.h"

#include "model/BoardGeometry.h"

#include <array>
#include <bit>

namespace RailwayGraph {
namespace {

struct Graph {
    std::array<int, BoardGeometry::kGridSize * BoardGeometry::kGridSize> index{};
    std::array<PointSet, kPointCount> neighbours{};
};

// The curved links between the ends of neighbouring side lines.
constexpr int kCornerLinks[4][4] = {{6, 11, 5, 10}, {10, 11, 11, 10}, {6, 5, 5, 6}, {10, 5, 11, 6}};

Graph BuildGraph() {
    using namespace BoardGeometry;
    Graph graph;
    graph.index.fill(-1);
    int count = 0;
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x)
            if (IsRailwayPoint(x, y))
                graph.index[static_cast<std::size_t>(y * kGridSize + x)] = count++;
    auto at = [&graph](int x, int y) {
        return IsRailwayPoint(x, y) ? graph.index[static_cast<std::size_t>(y * kGridSize + x)] : -1;
    };
    const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) {
            const int from = at(x, y);
            if (from < 0)
                continue;
            for (const auto& step : steps) {
                int nx = x + step[0];
                int ny = y + step[1];
                if (IsCentreGap(nx, ny)) {
                    nx += step[0];
                    ny += step[1];
                }
                const int to = at(nx, ny);
                if (to >= 0)
                    graph.neighbours[static_cast<std::size_t>(from)] |= Bit(to);
            }
        }
    for (const auto& link : kCornerLinks) {
        const int a = at(link[0], link[1]);
        const int b = at(link[2], link[3]);
        graph.neighbours[static_cast<std::size_t>(a)] |= Bit(b);
        graph.neighbours[static_cast<std::size_t>(b)] |= Bit(a);
    }
    return graph;
}

const Graph& TheGraph() {
    static const Graph graph = BuildGraph();
    return graph;
}

} // namespace

int IndexOf(int x, int y) {
    if (!BoardGeometry::IsRailwayPoint(x, y))
        return -1;
    return TheGraph().index[static_cast<std::size_t>(y * BoardGeometry::kGridSize + x)];
}

bool Reachable(int start, int target, PointSet passable) {
    const Graph& graph = TheGraph();
    const PointSet goal = Bit(target);
    PointSet reached = Bit(start);
    PointSet frontier = reached;
    while (frontier) {
        PointSet next = 0;
        for (PointSet rest = frontier; rest; rest &= rest - 1) {
            const auto low = static_cast<std::uint64_t>(rest);
            const int index = low ? std::countr_zero(low)
                                  : 64 + std::countr_zero(static_cast<std::uint64_t>(rest >> 64));
            next |= graph.neighbours[static_cast<std::size_t>(index)];
        }
        if (next & goal)
            return true;
        frontier = next & passable & ~reached;
        reached |= frontier;
    }
    return false;
}

} // namespace RailwayGraph
