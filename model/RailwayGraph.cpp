#include "model/RailwayGraph.h"

namespace RailwayGraph {

PointSet Flood(PointSet seeds, const PointSet& within, const PointSet* goals) {
    PointSet reached = seeds;
    PointSet frontier = seeds;
    while (!frontier.Empty()) {
        PointSet next{};
        for (int which = 0; which < 2; ++which)
            for (std::uint64_t rest = frontier.Word(which); rest; rest &= rest - 1)
                next |= Neighbours(64 * which + std::countr_zero(rest));
        frontier = (next & within).Without(reached);
        reached |= frontier;
        if (goals && goals->Without(reached).Empty())
            break;
    }
    return reached;
}

PointSet WithoutPoint(const PointSet& joined, int taken, int target) {
    if (!joined.Has(taken))
        return joined;
    const PointSet rest = joined.Without(PointSet::Of(taken));
    // Whatever reached the target through `taken` did so through one of its neighbours: while
    // they are still joined to one another, nothing is cut off. A single neighbour trivially is.
    const PointSet neighbours = Neighbours(taken) & rest;
    if (neighbours.AtMostOne())
        return rest;
    const PointSet around = Flood(PointSet::Of(neighbours.First()), rest, &neighbours);
    if (neighbours.Without(around).Empty())
        return rest;
    return around.Has(target) ? around : Flood(PointSet::Of(target), rest);
}

} // namespace RailwayGraph
