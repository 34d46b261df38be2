#pragma once
// The railway as a graph over its 73 points, for the reachability test that cuts the railway
// search short. An edge joins two railway points one straight step apart (a centre gap is
// stepped over) and the two ends of each curved corner link: every step any run of the search
// can take is an edge, so a target this graph cannot reach is one no run can reach either.

#include <cstdint>

namespace RailwayGraph {

constexpr int kPointCount = 73;

// A set of railway points, one bit per point index.
using PointSet = unsigned __int128;

// The index of a railway point, -1 for any other point (also off the grid).
int IndexOf(int x, int y);
constexpr PointSet Bit(int index) {
    return static_cast<PointSet>(1) << index;
}

// Can `target` be reached from `start` by stepping only through points of `passable`?
// `start` itself need not be passable; `target` is reached even when it is not passable.
bool Reachable(int start, int target, PointSet passable);

} // namespace RailwayGraph
