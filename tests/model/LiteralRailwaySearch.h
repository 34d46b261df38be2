/*
 * Find sets both ends and tries four starting directions; Run then recurses one point at a time.
 * Run adds a point on entry and removes it on failure, so the path holds the route from start to
 * target on success and is empty otherwise. Each Find resets path and run count, so read them
 * before the next search.
 */
#pragma once
// The railway search exactly as the rules state it: an exhaustive depth-first walk over simple
// paths with only the current chain as visited set, no cut of any kind. Kept in the tests as
// the reference the real search must agree with, verdict and route.

#include "model/ArmyBoard.h"
#include "model/BoardGeometry.h"

#include <algorithm>
#include <functional>
#include <vector>

class LiteralRailwaySearch {
public:
    enum Direction { UP, DOWN, LEFT, RIGHT };

    // `occupied(x, y)` says whether a piece stands at a point.
    LiteralRailwaySearch(std::function<bool(int, int)> occupied)
        : m_occupied(std::move(occupied)) {}

    bool Find(int fx, int fy, int tx, int ty, bool engineer) {
        m_path.clear();
        m_runs = 0;
        m_from = {fx, fy};
        m_to = {tx, ty};
        Direction order[4];
        // The first route found wins, so this order decides the route and not just the speed. On
        // equal rows UP comes before DOWN.
        if (tx != fx) {
            order[0] = tx > fx ? RIGHT : LEFT;
            order[1] = ty > fy ? DOWN : UP;
            order[2] = ty > fy ? UP : DOWN;
            order[3] = tx > fx ? LEFT : RIGHT;
        } else {
            order[0] = ty > fy ? DOWN : UP;
            order[1] = ty > fy ? UP : DOWN;
            order[2] = RIGHT;
            order[3] = LEFT;
        }
        for (Direction d : order)
            if (Run(d, fx, fy, engineer))
                return true;
        m_path.clear();
        return false;
    }

    const std::vector<int>& Path() const { return m_path; }
    long Runs() const { return m_runs; }

private:
    struct Point {
        int x, y;
    };

    static void Step(Direction d, int& x, int& y) {
        if (d == UP)
            --y;
        else if (d == DOWN)
            ++y;
        else if (d == LEFT)
            --x;
        else
            ++x;
    }

    // The curved links, as entries reached going `d` at (nx, ny).
    static bool Corner(Direction d, int nx, int ny, int& cx, int& cy, Direction& cd) {
        struct Entry {
            Direction d;
            int nx, ny, cx, cy;
            Direction cd;
        };
        // (nx, ny) is the corner ahead, not the current point. Going UP from (6, 11), the corner
        // is (6, 10) and the curve leads to (5, 10), heading LEFT, without standing on the corner.
        // The entries are four curves, each in both directions.
        static const Entry entries[] = {
            {UP, 6, 10, 5, 10, LEFT},    {UP, 10, 10, 11, 10, RIGHT}, {DOWN, 6, 6, 5, 6, LEFT},
            {DOWN, 10, 6, 11, 6, RIGHT}, {LEFT, 10, 6, 10, 5, UP},    {LEFT, 10, 10, 10, 11, DOWN},
            {RIGHT, 6, 6, 6, 5, UP},     {RIGHT, 6, 10, 6, 11, DOWN},
        };
        for (const Entry& e : entries)
            if (e.d == d && e.nx == nx && e.ny == ny) {
                cx = e.cx;
                cy = e.cy;
                cd = e.cd;
                return true;
            }
        return false;
    }

    bool Run(Direction d, int x, int y, bool engineer) {
        ++m_runs;
        const int code = x * 100 + y;
        if (std::find(m_path.begin(), m_path.end(), code) != m_path.end())
            return false;
        if (!CArmyBoard::IsRailwayPoint(x, y))
            return false;
        // Tested before the occupied check, so a target with a piece on it can be reached.
        if (x == m_to.x && y == m_to.y) {
            m_path.push_back(code);
            return true;
        }
        if (m_occupied(x, y) && !(x == m_from.x && y == m_from.y))
            return false;
        m_path.push_back(code);
        int nx = x, ny = y;
        Step(d, nx, ny);
        // Going RIGHT from (6, 6), (7, 6) is a gap, so the next stop is (8, 6).
        if (BoardGeometry::IsCentreGap(nx, ny))
            Step(d, nx, ny);
        int cx = 0, cy = 0;
        Direction cd = UP;
        const bool corner = Corner(d, nx, ny, cx, cy, cd);
        if (engineer) {
            // The curve is first tried as a plain run; the engineer's full search along it follows
            // only after straight on and both turns have failed.
            if (corner && Run(cd, cx, cy, false))
                return true;
            Direction s1, s2;
            if (d == UP || d == DOWN) {
                s1 = m_to.x > nx ? RIGHT : LEFT;
                s2 = m_to.x > nx ? LEFT : RIGHT;
            } else {
                s1 = m_to.y > ny ? DOWN : UP;
                s2 = m_to.y > ny ? UP : DOWN;
            }
            // True while the target lies beyond the next point in direction d; then straight on is
            // tried before the turns. A turn takes effect on leaving (nx, ny).
            const bool beyond = (d == UP && m_to.y < ny) || (d == DOWN && m_to.y > ny) ||
                                (d == LEFT && m_to.x < nx) || (d == RIGHT && m_to.x > nx);
            const Direction tries[3] = {beyond ? d : s1, beyond ? s1 : s2, beyond ? s2 : d};
            for (Direction t : tries)
                if (Run(t, nx, ny, true))
                    return true;
        } else if (Run(d, nx, ny, false)) {
            return true;
        }
        if (corner) {
            if (Run(cd, cx, cy, engineer))
                return true;
            // An engineer may also keep its old heading after the curve: UP from (5, 10) leads to
            // (5, 9).
            if (engineer && Run(d, cx, cy, true))
                return true;
        }
        // Only the current chain blocks points, so a failed point must come off for other routes
        // to use it.
        m_path.pop_back();
        return false;
    }

    std::function<bool(int, int)> m_occupied;
    std::vector<int> m_path;
    Point m_from{}, m_to{};
    long m_runs = 0;
};
