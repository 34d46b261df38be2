#pragma once
// The railway as a graph over its 73 points, for the reachability test that cuts the railway
// search short. An edge joins two railway points one straight step apart (a centre gap is
// stepped over) and the two ends of each curved corner link: every step any run of the search
// can take is an edge, so a target this graph cannot reach is one no run can reach either.
// Everything here is computed at compile time.
//
// The points are numbered so that a set can be flooded a whole stretch of line at a time: each
// army's railway is a loop of 16 points around its area, and the four loops fill the low word,
// one 16-bit lane each, in order around the loop (lane positions 0 to 4 are the side facing
// the centre, the only points of a loop with links off it). The nine centre points are the
// high word's lowest bits.

#include "model/BoardGeometry.h"

#include <array>
#include <bit>
#include <cstdint>

namespace RailwayGraph {

constexpr int kPointCount = 73;

// A set of railway points, one bit per point index, in two 64-bit words. Like a plain integer
// it is empty when value-initialised (`PointSet set{}`) and undefined when merely declared, so
// that a search can keep a stack of sets without clearing it first.
class PointSet {
public:
    constexpr PointSet() = default;
    static constexpr PointSet Of(int index) {
        PointSet set{};
        set.m_words[index >> 6] = std::uint64_t{1} << (index & 63);
        return set;
    }
    static constexpr PointSet All() {
        PointSet set{};
        set.m_words[0] = ~std::uint64_t{0};
        set.m_words[1] = (std::uint64_t{1} << (kPointCount - 64)) - 1;
        return set;
    }

    static constexpr PointSet FromWords(std::uint64_t low, std::uint64_t high) {
        return Make(low, high & All().m_words[1]);
    }

    constexpr bool Has(int index) const { return (m_words[index >> 6] >> (index & 63)) & 1; }
    constexpr bool Empty() const { return (m_words[0] | m_words[1]) == 0; }
    constexpr bool Intersects(const PointSet& other) const {
        return ((m_words[0] & other.m_words[0]) | (m_words[1] & other.m_words[1])) != 0;
    }
    constexpr int Count() const { return std::popcount(m_words[0]) + std::popcount(m_words[1]); }
    // Holds no more than one point (without counting them all).
    constexpr bool AtMostOne() const {
        return m_words[0] && m_words[1]
                   ? false
                   : ((m_words[0] | m_words[1]) & ((m_words[0] | m_words[1]) - 1)) == 0;
    }
    constexpr std::uint64_t Word(int which) const { return m_words[which]; }
    // The lowest index in the set; the set must not be empty.
    constexpr int First() const {
        return m_words[0] ? std::countr_zero(m_words[0]) : 64 + std::countr_zero(m_words[1]);
    }
    constexpr void RemoveFirst() {
        if (m_words[0])
            m_words[0] &= m_words[0] - 1;
        else
            m_words[1] &= m_words[1] - 1;
    }

    constexpr PointSet operator|(const PointSet& other) const {
        return Make(m_words[0] | other.m_words[0], m_words[1] | other.m_words[1]);
    }
    constexpr PointSet operator&(const PointSet& other) const {
        return Make(m_words[0] & other.m_words[0], m_words[1] & other.m_words[1]);
    }
    // The points of this set that are not in `other`.
    constexpr PointSet Without(const PointSet& other) const {
        return Make(m_words[0] & ~other.m_words[0], m_words[1] & ~other.m_words[1]);
    }
    constexpr PointSet& operator|=(const PointSet& other) { return *this = *this | other; }
    constexpr bool operator==(const PointSet&) const = default;

private:
    static constexpr PointSet Make(std::uint64_t low, std::uint64_t high) {
        PointSet set{};
        set.m_words[0] = low;
        set.m_words[1] = high;
        return set;
    }
    std::uint64_t m_words[2];
};

namespace detail {

struct Graph {
    std::array<std::int8_t, BoardGeometry::kGridSize * BoardGeometry::kGridSize> index{};
    std::array<PointSet, kPointCount> neighbours{};
    std::array<std::int8_t, kPointCount> x{};
    std::array<std::int8_t, kPointCount> y{};
    std::array<std::int16_t, kPointCount> code{}; // x * 100 + y
};

// The loop of the army area at the bottom (x 6 to 10, y 11 to 15), from the corner facing the
// centre along that side first; the other three are this one turned.
inline constexpr int kBottomLoop[16][2] = {
    {6, 11},  {7, 11}, {8, 11}, {9, 11}, {10, 11}, {10, 12}, {10, 13}, {10, 14},
    {10, 15}, {9, 15}, {8, 15}, {7, 15}, {6, 15},  {6, 14},  {6, 13},  {6, 12},
};
inline constexpr int kCentre[9][2] = {{6, 6},  {8, 6},  {10, 6}, {6, 8},  {8, 8},
                                      {10, 8}, {6, 10}, {8, 10}, {10, 10}};

constexpr Graph BuildGraph() {
    using namespace BoardGeometry;
    Graph graph;
    for (auto& entry : graph.index)
        entry = -1;
    int count = 0;
    auto number = [&graph, &count](int x, int y) {
        // Every railway point once, and nothing else (a constant expression cannot fail).
        if (!IsRailwayPoint(x, y) || graph.index[static_cast<std::size_t>(y * kGridSize + x)] >= 0)
            throw "the loops and the centre must cover the railway points once each";
        graph.x[static_cast<std::size_t>(count)] = static_cast<std::int8_t>(x);
        graph.y[static_cast<std::size_t>(count)] = static_cast<std::int8_t>(y);
        graph.code[static_cast<std::size_t>(count)] = static_cast<std::int16_t>(x * 100 + y);
        graph.index[static_cast<std::size_t>(y * kGridSize + x)] =
            static_cast<std::int8_t>(count++);
    };
    for (int turns = 0; turns < 4; ++turns)
        for (const auto& point : kBottomLoop) {
            int x = point[0];
            int y = point[1];
            for (int turn = 0; turn < turns; ++turn) {
                const int turned = 16 - x;
                x = y;
                y = turned;
            }
            number(x, y);
        }
    for (const auto& point : kCentre)
        number(point[0], point[1]);
    if (count != kPointCount)
        throw "the loops and the centre must cover the railway points once each";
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
                    graph.neighbours[static_cast<std::size_t>(from)] |= PointSet::Of(to);
            }
        }
    // The curved links between the ends of neighbouring side lines.
    const int links[4][4] = {{6, 11, 5, 10}, {10, 11, 11, 10}, {6, 5, 5, 6}, {10, 5, 11, 6}};
    for (const auto& link : links) {
        const int a = at(link[0], link[1]);
        const int b = at(link[2], link[3]);
        graph.neighbours[static_cast<std::size_t>(a)] |= PointSet::Of(b);
        graph.neighbours[static_cast<std::size_t>(b)] |= PointSet::Of(a);
    }
    return graph;
}

inline constexpr Graph kGraph = BuildGraph();

} // namespace detail

// The index of a railway point, -1 for any other point (also off the grid).
constexpr int IndexOf(int x, int y) {
    return BoardGeometry::detail::InRange(x) && BoardGeometry::detail::InRange(y)
               ? detail::kGraph.index[static_cast<std::size_t>(y * BoardGeometry::kGridSize + x)]
               : -1;
}

// The coordinates and the point code (x * 100 + y) of the railway point with the index.
constexpr int XOf(int index) {
    return detail::kGraph.x[static_cast<std::size_t>(index)];
}
constexpr int YOf(int index) {
    return detail::kGraph.y[static_cast<std::size_t>(index)];
}
constexpr int CodeOf(int index) {
    return detail::kGraph.code[static_cast<std::size_t>(index)];
}

constexpr const PointSet& Neighbours(int index) {
    return detail::kGraph.neighbours[static_cast<std::size_t>(index)];
}

// The points of `within` joined to `seeds` through points of `within`, the seeds included. With
// `goals`, the walk stops as soon as every goal is reached, and the answer is then only part of
// the whole.
PointSet Flood(PointSet seeds, const PointSet& within, const PointSet* goals = nullptr);

// `joined` is the target and the points joined to it through some set of free points, and
// `taken` leaves that set: the points still joined to the target without it.
PointSet WithoutPoint(const PointSet& joined, int taken, int target);

} // namespace RailwayGraph
