// The skin drawing routines, checked pixel by pixel with source bitmaps whose pixels encode their
// own coordinates, so every copied region shows where it came from.
#include "app/BitmapDrawing.h"
#include "tests/platform/gdi/DrawingFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr COLORREF Marker = RGB(1, 2, 3);
constexpr COLORREF Key = RGB(255, 0, 255);

// Expects every pixel of the target to be the source pixel that `expected` names for it, the
// marker colour where it names none (-1), or black (-2).
void ExpectMapping(const BitmapContext& target,
                   const std::function<CPoint(int x, int y)>& expected) {
    const PixelSurface& surface = *target.dc.Surface();
    int mismatches = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const CPoint source = expected(x, y);
            const COLORREF want = source.x == -1   ? Marker
                                  : source.x == -2 ? RGB(0, 0, 0)
                                                   : CoordinateColour(source.x, source.y);
            if (target.At(x, y) != want && ++mismatches <= 5)
                ADD_FAILURE() << "at " << x << "," << y << " got " << std::hex << target.At(x, y)
                              << " want " << want << std::dec << " (source " << source.x << ","
                              << source.y << ")";
        }
    EXPECT_EQ(0, mismatches);
}

TEST(TransparentStretchBlt, StretchesAndLeavesKeyPixelsUntouched) {
    BitmapContext source(4, 3);
    source.FillWithCoordinates();
    source.dc.FillSolidRect(1, 1, 2, 1, Key);
    BitmapContext target(12, 9, Marker);
    ASSERT_TRUE(TransparentStretchBlt(&target.dc, 2, 1, 8, 6, &source.dc, 0, 0, 4, 3, Key));
    ExpectMapping(target, [](int x, int y) {
        if (x < 2 || x >= 10 || y < 1 || y >= 7)
            return CPoint(-1, -1);
        const CPoint from((x - 2) / 2, (y - 1) / 2);
        if (from.y == 1 && (from.x == 1 || from.x == 2))
            return CPoint(-1, -1);
        return from;
    });
}

TEST(TransparentStretchBlt, DrawsNothingForAnEmptyRectangle) {
    BitmapContext source(4, 4);
    source.FillWithCoordinates();
    BitmapContext target(4, 4, Marker);
    EXPECT_FALSE(TransparentStretchBlt(&target.dc, 0, 0, 4, 4, &source.dc, 0, 0, 0, 4, Key));
    EXPECT_FALSE(TransparentStretchBlt(&target.dc, 0, 0, 4, -1, &source.dc, 0, 0, 4, 4, Key));
    EXPECT_FALSE(TransparentStretchBlt(&target.dc, 0, 0, 4, 4, nullptr, 0, 0, 4, 4, Key));
    ExpectMapping(target, [](int, int) { return CPoint(-1, -1); });
}

TEST(DrawBitmapInRect, EqualSizesCopyExactlyTheSourceRectangleOfALargeBitmap) {
    BitmapContext bitmap(250, 200);
    bitmap.FillWithCoordinates();
    BitmapContext target(60, 50, Marker);
    const RECT destination{10, 10, 50, 40};
    const RECT source{100, 50, 140, 80};
    bitmap.dc.SelectObject(bitmap.previous); // the routine selects the bitmap itself
    bitmap.previous = nullptr;
    ASSERT_TRUE(DrawBitmapInRect(&target.dc, destination, bitmap.bitmap, source, nullptr));
    ExpectMapping(target, [](int x, int y) {
        if (x < 10 || x >= 50 || y < 10 || y >= 40)
            return CPoint(-1, -1);
        return CPoint(x - 10 + 100, y - 10 + 50);
    });
}

// A coordinate-coded bitmap, not selected anywhere, with an optional black pixel.
struct SourceBitmap {
    CBitmap bitmap;
    SourceBitmap(int width, int height) {
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                dc.Surface()->At(x, y) = PixelFromColour(CoordinateColour(x, y)) | 0xFF000000u;
        dc.SelectObject(old);
    }
    void Blacken(int x, int y) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(x, y, 1, 1, RGB(0, 0, 0));
        dc.SelectObject(old);
    }
};

// The example of a 60 x 40 source into 200 x 100: half 30, tiles 20 wide, right piece 10, top and
// bottom bands 20 high, side bands 30 wide with 20-row ends and 6-row tiles; the centre repeats
// the 4 x 4 block at the source centre's corner (the half margins leave the source centre empty).
CPoint ExampleSourceOf(int u, int v) {
    auto sideRow = [](int v) { return v < 20 ? v : v >= 80 ? 20 + (v - 80) : 20 + (v - 20) % 6; };
    if (u < 30)
        return CPoint(u, sideRow(v));
    if (u >= 170)
        return CPoint(30 + (u - 170), sideRow(v));
    if (v < 20)
        return CPoint(30 + (u - 30) % 20, v);
    if (v >= 80)
        return CPoint(30 + (u - 30) % 20, 20 + (v - 80));
    return CPoint(30 + (u - 30) % 4, 20 + (v - 20) % 4);
}

TEST(DrawBitmapWithMargins, KeepsEdgesAndCornersOfTheExampleSource) {
    SourceBitmap source(60, 40);
    BitmapContext target(210, 110, Marker);
    ASSERT_TRUE(DrawBitmapWithMargins(&target.dc, RECT{5, 3, 205, 103}, source.bitmap, nullptr,
                                      nullptr, true));
    ExpectMapping(target, [](int x, int y) {
        if (x < 5 || x >= 205 || y < 3 || y >= 103)
            return CPoint(-1, -1);
        return ExampleSourceOf(x - 5, y - 3);
    });
}

TEST(DrawBitmapWithMargins, WithoutFillingLeavesTheCentre) {
    SourceBitmap source(60, 40);
    BitmapContext target(200, 100, Marker);
    ASSERT_TRUE(DrawBitmapWithMargins(&target.dc, RECT{0, 0, 200, 100}, source.bitmap, nullptr,
                                      nullptr, false));
    ExpectMapping(target, [](int u, int v) {
        if (u >= 30 && u < 170 && v >= 20 && v < 80)
            return CPoint(-1, -1);
        return ExampleSourceOf(u, v);
    });
}

TEST(DrawBitmapWithMargins, InnerMarginsShiftTheLastTilesAndBlackIsTransparent) {
    // 12 x 12 source, inner (3, 3, 10, 9): margins left 3, right 2, top 3, bottom 3.
    // half 6, tiles 4 wide, right piece 2, R = 21; side ends 6 rows, tiles 2 rows.
    SourceBitmap source(12, 12);
    source.Blacken(1, 1);
    BitmapContext target(23, 19, Marker);
    const RECT inner{3, 3, 10, 9};
    ASSERT_TRUE(DrawBitmapWithMargins(&target.dc, RECT{0, 0, 23, 19}, source.bitmap, nullptr,
                                      &inner, true));
    // Top band: tiles at 6, 10, 14, 18 from source x 6, the last cut by the right piece at 21.
    EXPECT_EQ(CoordinateColour(9, 1), target.At(17, 1));
    EXPECT_EQ(CoordinateColour(8, 1), target.At(20, 1));
    EXPECT_EQ(CoordinateColour(10, 1), target.At(21, 1)) << "right piece from 6 + 12 / 3";
    // Bottom band (rows 16 to 18 from source rows 9 to 11): tiles from source x 12 - 6 = 6; the
    // last one is moved to end at R, so it starts at 17.
    EXPECT_EQ(CoordinateColour(6 + 3, 10), target.At(13, 17));
    EXPECT_EQ(CoordinateColour(6, 10), target.At(17, 17));
    EXPECT_EQ(CoordinateColour(9, 10), target.At(20, 17));
    // Left band (3 wide): tiles from row 6 at 6, 8, 10 and the last moved to end at 19 - 6 = 13.
    EXPECT_EQ(CoordinateColour(1, 6), target.At(1, 10));
    EXPECT_EQ(CoordinateColour(1, 7), target.At(1, 12));
    EXPECT_EQ(CoordinateColour(1, 6 + 4), target.At(1, 19 - 6 + 4));
    // Right band (2 wide) from source x 10.
    EXPECT_EQ(CoordinateColour(11, 7), target.At(22, 12));
    // Centre (3..21 x 3..16) in blocks from the proportional place of the source centre (3..10 x
    // 3..9): the block at offset 4, 4 comes from 3 + 7 * 4 / 18, 3 + 6 * 4 / 13.
    EXPECT_EQ(CoordinateColour(4, 4), target.At(7, 7));
    EXPECT_EQ(CoordinateColour(5, 5), target.At(8, 8));
    EXPECT_EQ(CoordinateColour(3, 3), target.At(3, 3));
    // The black source pixel of the corner leaves the destination as it was.
    EXPECT_EQ(Marker, target.At(1, 1));
}

TEST(DrawBitmapWithMargins, RefusesASourceWithoutWidthOrHeight) {
    SourceBitmap source(20, 20);
    BitmapContext target(40, 40, Marker);
    for (const RECT& empty : {RECT{5, 5, 5, 15}, RECT{5, 5, 15, 5}, RECT{10, 10, 4, 20}}) {
        EXPECT_FALSE(DrawBitmapWithMargins(&target.dc, RECT{0, 0, 40, 40}, source.bitmap, &empty,
                                           nullptr, true));
    }
    EXPECT_FALSE(
        DrawBitmapWithMargins(&target.dc, RECT{0, 0, 40, 40}, nullptr, nullptr, nullptr, true));
    ExpectMapping(target, [](int, int) { return CPoint(-1, -1); });
}

TEST(DrawBitmapInRect, OtherSizesGoThroughABlackWorkBitmapWithTheCentreFilled) {
    SourceBitmap source(60, 40);
    source.Blacken(0, 0);
    BitmapContext target(210, 110, Marker);
    ASSERT_TRUE(DrawBitmapInRect(&target.dc, RECT{5, 3, 205, 103}, source.bitmap,
                                 RECT{0, 0, 60, 40}, nullptr));
    ExpectMapping(target, [](int x, int y) {
        if (x < 5 || x >= 205 || y < 3 || y >= 103)
            return CPoint(-1, -1);
        if (x == 5 && y == 3)
            return CPoint(-2, -2); // transparent into the work bitmap, which starts black
        return ExampleSourceOf(x - 5, y - 3);
    });
}

} // namespace
