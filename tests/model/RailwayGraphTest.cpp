// The reachability sets of the railway search against a plain walk over the railway's steps:
// the floods work on whole stretches of line at once, and a point they miss would be a prune
// the search makes wrongly.
#include "model/RailwayGraph.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using RailwayGraph::PointSet;

// The points of `within` joined to `seeds`, one point at a time along the steps of the grid.
PointSet PlainWalk(const PointSet& seeds, const PointSet& within) {
    PointSet reached = seeds;
    std::vector<int> pending;
    for (int index = 0; index < RailwayGraph::kPointCount; ++index)
        if (seeds.Has(index))
            pending.push_back(index);
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        const int x = RailwayGraph::XOf(at);
        const int y = RailwayGraph::YOf(at);
        for (int other = 0; other < RailwayGraph::kPointCount; ++other) {
            const int ox = RailwayGraph::XOf(other);
            const int oy = RailwayGraph::YOf(other);
            const int dx = std::abs(ox - x);
            const int dy = std::abs(oy - y);
            // One step, two across a centre gap, or the curved link between two line ends.
            const bool straight =
                (dx + dy == 1) || (dx + dy == 2 && (dx == 0 || dy == 0) &&
                                   BoardGeometry::IsCentreGap((x + ox) / 2, (y + oy) / 2));
            const bool curved = dx == 1 && dy == 1 && (x == 5 || x == 11 || ox == 5 || ox == 11) &&
                                (y == 5 || y == 11 || oy == 5 || oy == 11);
            if ((straight || curved) && within.Has(other) && !reached.Has(other)) {
                reached |= PointSet::Of(other);
                pending.push_back(other);
            }
        }
    }
    return reached;
}

PointSet RandomSet(std::mt19937& random, int percentFree) {
    PointSet set{};
    for (int index = 0; index < RailwayGraph::kPointCount; ++index)
        if (static_cast<int>(random() % 100) < percentFree)
            set |= PointSet::Of(index);
    return set;
}

} // namespace

TEST(RailwayGraph, EveryPointHasTheNeighboursOfAPlainWalk) {
    for (int index = 0; index < RailwayGraph::kPointCount; ++index)
        EXPECT_EQ(RailwayGraph::Neighbours(index) | PointSet::Of(index),
                  PlainWalk(PointSet::Of(index), RailwayGraph::Neighbours(index)))
            << RailwayGraph::CodeOf(index);
}

TEST(RailwayGraph, FloodsAndCutsAgreeWithAPlainWalk) {
    std::mt19937 random(20261219);
    for (const int percentFree : {30, 55, 70, 85, 100})
        for (int trial = 0; trial < 400; ++trial) {
            const PointSet free = RandomSet(random, percentFree);
            const int target = static_cast<int>(random() % RailwayGraph::kPointCount);
            const PointSet seeds = PointSet::Of(target);
            const PointSet joined = PlainWalk(seeds, free);
            ASSERT_EQ(RailwayGraph::Flood(seeds, free), joined)
                << percentFree << "% free, trial " << trial;
            // Points leave the set one by one, as a chain grows: each answer is the walk's.
            PointSet remaining = joined;
            PointSet within = free;
            for (int step = 0; step < 12; ++step) {
                const int taken = static_cast<int>(random() % RailwayGraph::kPointCount);
                if (taken == target)
                    continue;
                within = within.Without(PointSet::Of(taken));
                remaining = RailwayGraph::WithoutPoint(remaining, taken, target);
                ASSERT_EQ(remaining, PlainWalk(seeds, within))
                    << percentFree << "% free, trial " << trial << ", step " << step;
            }
        }
}
