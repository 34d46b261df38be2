#include "model/RailwayGraph.h"

namespace RailwayGraph {

namespace {

constexpr std::uint64_t kLaneFirst = 0x0001000100010001; // lane position 0 of each loop
constexpr std::uint64_t kLaneLast = 0x8000800080008000;  // lane position 15
constexpr int kLinkedPositions = 5;                      // the side of a loop facing the centre

// Steps off the loops: for each loop, by the pattern of its positions 0 to 4, the points one
// step away that are not next to them on the loop; for the centre, by its nine bits, every
// point one step away.
struct Links {
    std::array<std::array<PointSet, 1 << kLinkedPositions>, 4> loop{};
    std::array<PointSet, 1 << 9> centre{};
};

constexpr Links BuildLinks() {
    Links links;
    for (int lane = 0; lane < 4; ++lane)
        for (int position = 0; position < 16; ++position) {
            const int index = 16 * lane + position;
            const PointSet along = PointSet::Of(16 * lane + (position + 1) % 16) |
                                   PointSet::Of(16 * lane + (position + 15) % 16);
            if (!along.Without(Neighbours(index)).Empty())
                throw "a loop's lane must follow the railway";
            const PointSet off = Neighbours(index).Without(along);
            if (off.Empty())
                continue;
            if (position >= kLinkedPositions)
                throw "only the side of a loop facing the centre has links off the loop";
            for (int pattern = 0; pattern < (1 << kLinkedPositions); ++pattern)
                if (pattern >> position & 1)
                    links.loop[static_cast<std::size_t>(lane)][static_cast<std::size_t>(pattern)] |=
                        off;
        }
    for (int pattern = 0; pattern < (1 << 9); ++pattern)
        for (int bit = 0; bit < 9; ++bit)
            if (pattern >> bit & 1)
                links.centre[static_cast<std::size_t>(pattern)] |= Neighbours(64 + bit);
    return links;
}

constexpr Links kLinks = BuildLinks();

// The points one step from the set that are not next to it inside a lane: round the end of each
// loop (position 15 to 0 and back), along the links off the loops, and from the centre.
PointSet OffLanes(const PointSet& points) {
    const std::uint64_t loops = points.Word(0);
    const auto linked = [loops](int lane) {
        return kLinks.loop[static_cast<std::size_t>(lane)]
                          [static_cast<std::size_t>((loops >> (16 * lane)) & 0x1F)];
    };
    return PointSet::FromWords(((loops >> 15) & kLaneFirst) | ((loops << 15) & kLaneLast), 0) |
           linked(0) | linked(1) | linked(2) | linked(3) |
           kLinks.centre[static_cast<std::size_t>(points.Word(1) & 0x1FF)];
}

// The points of `free` reached from `seeds` along the loops without leaving `free`, each lane
// walked both ways at once (a fill that doubles its reach at every step; a lane's ends hold it
// in, and the step from position 15 round to 0 is left to OffLanes).
std::uint64_t AlongLoops(std::uint64_t seeds, std::uint64_t free) {
    std::uint64_t up = seeds;
    std::uint64_t open = free & ~kLaneFirst;
    up |= open & (up << 1);
    open &= open << 1;
    up |= open & (up << 2);
    open &= open << 2;
    up |= open & (up << 4);
    open &= open << 4;
    up |= open & (up << 8);
    std::uint64_t down = seeds;
    open = free & ~kLaneLast;
    down |= open & (down >> 1);
    open &= open >> 1;
    down |= open & (down >> 2);
    open &= open >> 2;
    down |= open & (down >> 4);
    open &= open >> 4;
    down |= open & (down >> 8);
    return up | down;
}

} // namespace

namespace {

// The set and the points of `within` one stretch of loop and one step further from it.
PointSet Grow(const PointSet& reached, const PointSet& within) {
    const PointSet along =
        PointSet::FromWords(AlongLoops(reached.Word(0), within.Word(0)), reached.Word(1));
    return along | (OffLanes(along) & within);
}

} // namespace

PointSet Flood(PointSet seeds, const PointSet& within, const PointSet* goals) {
    for (;;) {
        const PointSet grown = Grow(seeds, within);
        if (grown == seeds)
            return seeds;
        seeds = grown;
        if (goals && goals->Without(seeds).Empty())
            return seeds;
    }
}

PointSet WithoutPoint(const PointSet& joined, int taken, int target) {
    if (!joined.Has(taken))
        return joined;
    PointSet rest = joined.Without(PointSet::Of(taken));
    // Whatever reached the target through `taken` did so through one of its neighbours: while
    // they are still joined to one another, nothing is cut off. A single neighbour trivially is.
    PointSet neighbours = Neighbours(taken) & rest;
    while (!neighbours.AtMostOne()) {
        const PointSet around = Flood(PointSet::Of(neighbours.First()), rest, &neighbours);
        if (neighbours.Without(around).Empty())
            break;
        // The walk stopped short of a neighbour, so it found a whole part of what is left; every
        // other part holds one of the other neighbours.
        if (around.Has(target))
            return around;
        rest = rest.Without(around);
        neighbours = neighbours.Without(around);
    }
    return rest;
}

} // namespace RailwayGraph
