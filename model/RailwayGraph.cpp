#include "model/RailwayGraph.h"

namespace RailwayGraph {

bool Reachable(int start, int target, PointSet passable) {
    PointSet reached = PointSet::Of(start);
    PointSet frontier = reached;
    while (!frontier.Empty()) {
        PointSet next;
        for (PointSet rest = frontier; !rest.Empty(); rest.RemoveFirst())
            next |= Neighbours(rest.First());
        if (next.Has(target))
            return true;
        frontier = (next & passable).Without(reached);
        reached |= frontier;
    }
    return false;
}

} // namespace RailwayGraph
