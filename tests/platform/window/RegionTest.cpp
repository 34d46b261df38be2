#include "platform/window/Region.h"

#include <gtest/gtest.h>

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
    ExpectProbes(r, {{2, 3, true}, {5, 4, true}, {6, 4, false}, {5, 5, false}, {1, 3, false}});
    EXPECT_EQ(r.Complexity(), SIMPLEREGION);
    const RECT box = r.Bounds();
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_TRUE(Region::FromRect(RECT{5, 5, 5, 9}).IsEmpty());
}

TEST(RegionTest, RoundRectangleCutsItsCorners) {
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
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 100);
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_EQ(CreatePolygonRgn(outline, 2, WINDING), nullptr);
    EXPECT_EQ(CreatePolygonRgn(outline, 12, 7), nullptr);
}

TEST(RegionTest, CombineModes) {
    CRgn a, b, result;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    result.CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int complexity;
        std::vector<Probe> probes;
    };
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
    result.OffsetRgn(100, 0);
    EXPECT_TRUE(result.PtInRegion(101, 1));
    EXPECT_EQ(result.CombineRgn(&a, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(result.CombineRgn(&a, nullptr, RGN_COPY), SIMPLEREGION);
}

} // namespace
