#pragma once
// Point codes and point lists of the grid, for the model tests and the benchmarks.

#include "model/ArmyBoard.h"

#include <vector>

inline PointCode Code(int x, int y) {
    return x * 100 + y;
}

// The points of the grid that pass a test (CArmyBoard::IsBoardPoint, IsRailwayPoint), row by row.
inline std::vector<CBasePoint> PointsWhere(bool (*test)(int x, int y)) {
    std::vector<CBasePoint> points;
    for (std::int16_t y = 0; y < 17; ++y)
        for (std::int16_t x = 0; x < 17; ++x)
            if (test(x, y))
                points.emplace_back(x, y);
    return points;
}
