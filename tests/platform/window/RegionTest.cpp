/*
 * Checks regions on hand-picked points first and then against an independent model, a plain set of
 * pixels. Random regions are built in step with their pixel sets, combined in four modes on both
 * sides, and compared by ExpectMatches, which also checks that the rectangle list is in its one
 * canonical band form. The handle functions and CRgn are exercised alongside Region itself. The
 * model scans a small square of coordinates, so the random rectangles have to stay within it.
 */
#include "platform/window/Region.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

struct Probe {
    int x, y;
    bool inside;
};

void ExpectProbes(const Region& region, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        EXPECT_EQ(region.Contains(p.x, p.y), p.inside) << "(" << p.x << "," << p.y << ")";
    }
}

TEST(RegionTest, RectangleIsHalfOpen) {
    const Region r = Region::FromRect(RECT{2, 3, 6, 5});
    // The rectangle covers columns 2 to 5 and rows 3 to 4, so (5, 4) is its last pixel and (6, 4)
    // and (5, 5) are just outside.
    ExpectProbes(r, {{2, 3, true}, {5, 4, true}, {6, 4, false}, {5, 5, false}, {1, 3, false}});
    EXPECT_EQ(r.Complexity(), SIMPLEREGION);
    const RECT box = r.Bounds();
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 5);
    // Left equals right, so there is no area although the height is 4.
    EXPECT_TRUE(Region::FromRect(RECT{5, 5, 5, 9}).IsEmpty());
}

TEST(RegionTest, RoundRectangleCutsItsCorners) {
    // The last two arguments are the corner ellipse's full width and height, so the radius is 10.
    // The centre of pixel (97, 2) is 7.5 away from the arc's centre (90, 10) on both axes, about
    // 10.6 in all, and falls outside; that of (95, 6) is about 6.5 away and falls inside.
    const Region r = Region::FromRoundRect(RECT{0, 0, 100, 50}, 20, 20);
    ExpectProbes(r, {{0, 0, false},
                     {1, 1, false},
                     {10, 0, true},
                     {0, 10, true},
                     {99, 49, false},
                     {50, 49, true},
                     {99, 25, true},
                     {97, 2, false},
                     {95, 6, true}});
    // No ellipse: the plain rectangle.
    EXPECT_EQ(Region::FromRoundRect(RECT{0, 0, 10, 10}, 0, 0),
              Region::FromRect(RECT{0, 0, 10, 10}));
}

TEST(RegionTest, PolygonFillModesDifferOnAStar) {
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const Region winding = Region::FromPolygon(star, 5, WINDING);
    const Region alternate = Region::FromPolygon(star, 5, ALTERNATE);
    // WINDING keeps points whose winding count is not zero, ALTERNATE those with an odd number of
    // crossings, so a count of two separates the modes. The point (50, 10) in the top arm is wound
    // once and belongs to both.
    EXPECT_TRUE(winding.Contains(50, 50));
    EXPECT_FALSE(alternate.Contains(50, 50));
    EXPECT_TRUE(winding.Contains(50, 10));
    EXPECT_TRUE(alternate.Contains(50, 10));
    EXPECT_FALSE(winding.Contains(5, 80));
    EXPECT_FALSE(winding.Contains(50, 85)) << "between the two lower points";
}

TEST(RegionTest, TwelveCornerOutlineAndHandles) {
    // A cross-shaped outline like a board's: 12 corners.
    const POINT outline[] = {{30, 0},   {70, 0},   {70, 30}, {100, 30}, {100, 70}, {70, 70},
                             {70, 100}, {30, 100}, {30, 70}, {0, 70},   {0, 30},   {30, 30}};
    HRGN region = CreatePolygonRgn(outline, 12, WINDING);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(PtInRegion(region, 50, 50));
    EXPECT_TRUE(PtInRegion(region, 5, 50));
    EXPECT_FALSE(PtInRegion(region, 5, 5));
    EXPECT_FALSE(PtInRegion(region, 95, 95));
    RECT box;
    // The return value is the kind of region and the box comes back through the pointer. The cross
    // takes more than one rectangle, so it is complex even though its box is a plain 100 by 100
    // square.
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 100);
    EXPECT_TRUE(DeleteObject(region));
    // Two points enclose no area, and 7 is neither ALTERNATE nor WINDING. Both calls give a null
    // handle, which leaves nothing to delete.
    EXPECT_EQ(CreatePolygonRgn(outline, 2, WINDING), nullptr);
    EXPECT_EQ(CreatePolygonRgn(outline, 12, 7), nullptr);
}

TEST(RegionTest, CombineModes) {
    CRgn a, b, result;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into a region that already exists, so the destination is created empty
    // here and then overwritten by each case.
    result.CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int complexity;
        std::vector<Probe> probes;
    };
    // The squares share (5, 5) to (10, 10), a single rectangle, which is why RGN_AND alone is
    // simple. The point (7, 7) lies in that shared part: in for RGN_OR and RGN_AND, out for
    // RGN_DIFF and RGN_XOR.
    const Case cases[] = {
        {RGN_OR, COMPLEXREGION, {{1, 1, true}, {12, 12, true}, {12, 1, false}, {7, 7, true}}},
        {RGN_AND, SIMPLEREGION, {{1, 1, false}, {7, 7, true}, {12, 12, false}}},
        {RGN_DIFF, COMPLEXREGION, {{1, 1, true}, {7, 7, false}, {12, 12, false}}},
        {RGN_XOR, COMPLEXREGION, {{1, 1, true}, {7, 7, false}, {12, 12, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(result.CombineRgn(&a, &b, c.mode), c.complexity);
        ExpectProbes(result.GetSafeHandle()->region, c.probes);
    }
    // The result still holds the last case, RGN_XOR, so its pixel (1, 1) moves to (101, 1).
    result.OffsetRgn(100, 0);
    EXPECT_TRUE(result.PtInRegion(101, 1));
    // RGN_OR needs both sources and fails on a null second one; RGN_COPY reads just the first.
    EXPECT_EQ(result.CombineRgn(&a, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(result.CombineRgn(&a, nullptr, RGN_COPY), SIMPLEREGION);
}

// The oracle for the property run: a region as the plain set of its pixels.
using PixelSet = std::set<std::pair<int, int>>;

// Expands the rectangles pixel by pixel. Inserting a pixel that is already there reports false, so
// overlapping rectangles fail here instead of vanishing in the set.
PixelSet PixelsOf(const Region& region) {
    PixelSet pixels;
    for (const RECT& rect : region.Rectangles()) {
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            for (LONG x = rect.left; x < rect.right; ++x) {
                EXPECT_TRUE(pixels.insert({x, y}).second)
                    << "rectangles overlap at " << x << "," << y;
            }
        }
    }
    return pixels;
}

// Applies the mode as plain logic to one pixel at a time. Coordinates from -2 to 13 are scanned
// and anything beyond would be dropped, so inputs must fit that square. A mode other than the
// three named is treated as RGN_DIFF.
PixelSet CombinePixels(const PixelSet& a, const PixelSet& b, int mode) {
    PixelSet result;
    for (int y = -2; y < 14; ++y) {
        for (int x = -2; x < 14; ++x) {
            const bool inA = a.count({x, y}) != 0;
            const bool inB = b.count({x, y}) != 0;
            const bool keep = mode == RGN_AND   ? inA && inB
                              : mode == RGN_OR  ? inA || inB
                              : mode == RGN_XOR ? inA != inB
                                                : inA && !inB;
            if (keep) {
                result.insert({x, y});
            }
        }
    }
    return result;
}

// A region and its pixels built from a few random rectangles on a 12x12 grid, each one added,
// cut out or toggled, so bands of several spans, gaps and holes all come up.
std::pair<Region, PixelSet> RandomRegion(std::mt19937& random) {
    // Both ends are included. These are edges, so the pixels themselves run from 0 to 11.
    std::uniform_int_distribution<int> coordinate(0, 12);
    std::uniform_int_distribution<int> modeOf(0, 3);
    std::uniform_int_distribution<int> count(0, 5);
    // RGN_OR is listed twice so that half the draws add area; cutting and toggling would otherwise
    // outweigh it.
    const int modes[] = {RGN_OR, RGN_OR, RGN_DIFF, RGN_XOR};
    Region region;
    PixelSet pixels;
    // The count may be 0, so empty regions take part as well.
    for (int n = count(random); n > 0; --n) {
        int left = coordinate(random), right = coordinate(random);
        int top = coordinate(random), bottom = coordinate(random);
        // Sorting the draws keeps the rectangle from being inverted. Equal draws still give zero
        // width or height, which has to act as an empty piece on both sides.
        const RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                        std::max(top, bottom)};
        const int mode = modes[modeOf(random)];
        const Region piece = Region::FromRect(rect);
        PixelSet piecePixels;
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            for (LONG x = rect.left; x < rect.right; ++x) {
                piecePixels.insert({x, y});
            }
        }
        // The region and its model take the same step with the same mode, so they should agree
        // after each round of the loop.
        region = Region::Combine(region, piece, mode);
        pixels = CombinePixels(pixels, piecePixels, mode);
    }
    return {region, pixels};
}

// Everything a caller can see of a region agrees with its pixel set, and its rectangles are the
// bands: sorted top to bottom and left to right, spans of one band neither touching nor
// overlapping, and two bands that touch never with the same spans.
void ExpectMatches(const Region& region, const PixelSet& pixels) {
    EXPECT_EQ(PixelsOf(region), pixels);
    // The range has to reach -3 and 14: the Offset check moves pixels 0 to 11 by up to 3 either
    // way.
    for (int y = -3; y < 15; ++y) {
        for (int x = -3; x < 15; ++x) {
            // The assertion leaves this helper at the first wrong point, which avoids up to 324
            // reports for one bad region; the calling test goes on.
            ASSERT_EQ(region.Contains(x, y), pixels.count({x, y}) != 0) << x << "," << y;
        }
    }
    const std::vector<RECT> rects = region.Rectangles();
    EXPECT_EQ(region.IsEmpty(), pixels.empty());
    EXPECT_EQ(region.Complexity(), rects.empty()       ? NULLREGION
                                   : rects.size() == 1 ? SIMPLEREGION
                                                       : COMPLEXREGION);
    // Stays all zero for an empty pixel set, so an empty region must report zero bounds.
    RECT box{};
    if (!pixels.empty()) {
        // Starts from a pixel of the set, since starting from zeros would pull the origin into the
        // box. The far edges are one past the pixel because rectangles are half open.
        box = RECT{pixels.begin()->first, pixels.begin()->second, pixels.begin()->first + 1,
                   pixels.begin()->second + 1};
        for (const auto& [x, y] : pixels) {
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                       std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
        }
    }
    const RECT bounds = region.Bounds();
    EXPECT_EQ(bounds.left, box.left);
    EXPECT_EQ(bounds.top, box.top);
    EXPECT_EQ(bounds.right, box.right);
    EXPECT_EQ(bounds.bottom, box.bottom);
    for (size_t i = 1; i < rects.size(); ++i) {
        const RECT& before = rects[i - 1];
        const RECT& rect = rects[i];
        if (rect.top == before.top) {
            EXPECT_EQ(rect.bottom, before.bottom) << "one band, one height";
            // Strictly greater, because touching spans such as 0 to 3 and 3 to 5 must already have
            // been joined into 0 to 5.
            EXPECT_GT(rect.left, before.right) << "spans of a band neither touch nor overlap";
        } else {
            EXPECT_GE(rect.top, before.bottom) << "bands go top to bottom";
        }
    }
    // Bands that touch differ, or they would have been one band.
    struct Band {
        LONG top, bottom;
        std::vector<std::pair<LONG, LONG>> spans;
    };
    // Regroups the flat list by top edge. This relies on the order checked above, which keeps the
    // rectangles of one band next to each other.
    std::vector<Band> bands;
    for (const RECT& rect : rects) {
        if (bands.empty() || bands.back().top != rect.top) {
            bands.push_back(Band{rect.top, rect.bottom, {}});
        }
        bands.back().spans.push_back({rect.left, rect.right});
    }
    for (size_t i = 1; i < bands.size(); ++i) {
        // Equal spans are fine across a gap: two squares one above the other with empty rows
        // between them remain two bands.
        if (bands[i].top == bands[i - 1].bottom) {
            EXPECT_NE(bands[i].spans, bands[i - 1].spans) << "equal bands at row " << bands[i].top;
        }
    }
}

TEST(RegionTest, RandomCombinationsMatchAPixelSet) {
    // The fixed seed repeats the same sequence on each run, so a failing round number can be
    // reproduced with the same standard library.
    std::mt19937 random(20261219);
    const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const auto [a, pixelsA] = RandomRegion(random);
        const auto [b, pixelsB] = RandomRegion(random);
        ExpectMatches(a, pixelsA);
        for (int mode : modes) {
            SCOPED_TRACE(mode);
            ExpectMatches(Region::Combine(a, b, mode), CombinePixels(pixelsA, pixelsB, mode));
        }
        // Equality is equality of pixel sets, whichever way the region was built.
        EXPECT_EQ(a == b, pixelsA == pixelsB);
        // Adding b and then cutting it out leaves the pixels of a minus b, but by way of a
        // different intermediate region. The results compare equal only if both end in the same
        // band form.
        const Region rebuilt = Region::Combine(Region::Combine(a, b, RGN_OR), b, RGN_DIFF);
        EXPECT_EQ(rebuilt, Region::Combine(a, b, RGN_DIFF));
        EXPECT_TRUE(Region::Combine(a, a, RGN_XOR).IsEmpty());

        std::uniform_int_distribution<int> shift(-3, 3);
        const int dx = shift(random), dy = shift(random);
        Region moved = a;
        moved.Offset(dx, dy);
        PixelSet movedPixels;
        for (const auto& [x, y] : pixelsA) {
            movedPixels.insert({x + dx, y + dy});
        }
        ExpectMatches(moved, movedPixels);
        // Shifting back must give a region equal to a, not merely one that covers the same points.
        moved.Offset(-dx, -dy);
        EXPECT_EQ(moved, a);
    }
}

// Shapes built row by row come out as bands: a round rectangle has one band per distinct corner
// row and one for its straight middle, a polygon's rows of equal spans are merged.
TEST(RegionTest, ShapesAreBands) {
    const Region round = Region::FromRoundRect(RECT{0, 0, 40, 30}, 10, 10);
    const std::vector<RECT> rects = round.Rectangles();
    ASSERT_FALSE(rects.empty());
    bool middle = false;
    for (const RECT& rect : rects) {
        // The ellipse is 10 by 10, so the radius is 5 and rows 5 to 24 span the full width. The
        // test is loose because a neighbouring corner row may also round to full width and join
        // the band.
        middle =
            middle || (rect.left == 0 && rect.right == 40 && rect.top <= 5 && rect.bottom >= 25);
    }
    EXPECT_TRUE(middle) << "the straight sides are one band";
    // At most five corner rows above, five below and the one middle band.
    EXPECT_LE(rects.size(), 11U);
    const POINT cross[] = {{30, 0},   {70, 0},   {70, 30}, {100, 30}, {100, 70}, {70, 70},
                           {70, 100}, {30, 100}, {30, 70}, {0, 70},   {0, 30},   {30, 30}};
    const Region crossRegion = Region::FromPolygon(cross, 12, WINDING);
    const Region expected = Region::Combine(Region::FromRect(RECT{30, 0, 70, 100}),
                                            Region::FromRect(RECT{0, 30, 100, 70}), RGN_OR);
    EXPECT_EQ(crossRegion, expected);
    // Rows 0 to 29, 30 to 69 and 70 to 99. The first and last have equal spans but do not touch,
    // so they stay apart.
    EXPECT_EQ(crossRegion.Rectangles().size(), 3U);
}

} // namespace
