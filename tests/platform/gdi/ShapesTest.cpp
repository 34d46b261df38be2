// Fills, frames, lines, rectangles and polygons with pens and brushes.
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The surface as text: '#' where the pixel has the colour, '.' elsewhere.
std::string Picture(const BitmapContext& context, COLORREF colour) {
    // Rows run from top to bottom and each ends in a newline. A pixel of another colour reads as
    // '.', so a test that draws in two colours needs a picture for each.
    std::string picture;
    const PixelSurface& surface = *context.dc.Surface();
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x)
            picture += context.At(x, y) == colour ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

constexpr COLORREF Ink = RGB(200, 10, 20);
constexpr COLORREF Paper = RGB(255, 255, 255);

TEST(FillSolidRect, FillsAndLeavesTheColourAsTheBackground) {
    BitmapContext context(4, 3, Paper);
    // The last two numbers are width and height. A height of 5 from row 1 would end at row 6, so
    // only rows 1 and 2 of this three-row surface are filled.
    context.dc.FillSolidRect(1, 1, 2, 5, Ink);
    EXPECT_EQ("....\n.##.\n.##.\n", Picture(context, Ink));
    EXPECT_EQ(Ink, context.dc.GetBkColor());
    // Left 3 and right 2, top 1 and bottom 0 are in reverse order. The fill must still cover
    // column 2 of row 0.
    const RECT reversed{3, 1, 2, 0};
    context.dc.FillSolidRect(&reversed, RGB(0, 0, 1));
    EXPECT_EQ(RGB(0, 0, 1), context.At(2, 0));
}

TEST(FillRect, TilesAPatternBitmapFromTheOriginAndSkipsTheNullBrush) {
    BitmapContext tile(2, 2);
    tile.FillWithCoordinates();
    CBrush pattern;
    ASSERT_TRUE(pattern.CreatePatternBrush(&tile.bitmap));
    BitmapContext context(5, 5, Paper);
    // The area starts at an odd position on purpose. Pixel (1, 1) must take tile pixel (1, 1); a
    // pattern started at the area's corner would put tile pixel (0, 0) there.
    const CRect area(1, 1, 5, 4);
    context.dc.FillRect(area, &pattern);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(CoordinateColour(x % 2, y % 2), context.At(x, y)) << x << "," << y;
    EXPECT_EQ(Paper, context.At(0, 0));

    auto* null = CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    context.dc.FillRect(CRect(0, 0, 5, 5), null);
    EXPECT_EQ(Paper, context.At(0, 0));
}

TEST(Draw3dRect, DrawsTopLeftAndBottomRightEdges) {
    constexpr COLORREF Light = RGB(80, 80, 80);
    constexpr COLORREF Dark = RGB(70, 70, 70);
    BitmapContext context(6, 5, Paper);
    // The edges share no pixel: the dark one owns the top right corner (4, 1) and the bottom left
    // corner (1, 3), so the light one stops short of both.
    context.dc.Draw3dRect(CRect(1, 1, 5, 4), Light, Dark);
    EXPECT_EQ("......\n.###..\n.#....\n......\n......\n", Picture(context, Light));
    EXPECT_EQ("......\n....#.\n....#.\n.####.\n......\n", Picture(context, Dark));
}

TEST(LineTo, ThinLinesLeaveOutTheEndPointAndWidePensStampSquares) {
    BitmapContext context(7, 5, Paper);
    CPen thin(PS_SOLID, 1, Ink);
    CPen* old = context.dc.SelectObject(&thin);
    context.dc.MoveTo(0, 0);
    // The line covers (0, 0), (1, 1), (2, 1) and (3, 2). The end (4, 2) stays blank but becomes
    // the current position.
    context.dc.LineTo(4, 2);
    EXPECT_EQ("#......\n.##....\n...#...\n.......\n.......\n", Picture(context, Ink));
    EXPECT_EQ(CPoint(4, 2), context.dc.GetCurrentPosition());

    BitmapContext wide(7, 5, Paper);
    CPen three(PS_SOLID, 3, Ink);
    CPen* wideOld = wide.dc.SelectObject(&three);
    wide.dc.MoveTo(1, 2);
    // A 3 x 3 square is stamped at x = 1 to 4, the end included, which inks columns 0 to 5 and
    // rows 1 to 3.
    wide.dc.LineTo(4, 2);
    EXPECT_EQ(".......\n######.\n######.\n######.\n.......\n", Picture(wide, Ink));
    // Locals are destroyed in reverse order, so the pens go before their contexts. Each context
    // gets its old pen back first.
    wide.dc.SelectObject(wideOld);
    context.dc.SelectObject(old);
}

TEST(Rectangle, OutlinesWithThePenAndFillsInsideWithTheBrush) {
    BitmapContext context(6, 5, Paper);
    CPen pen(PS_SOLID, 1, Ink);
    CBrush brush(RGB(1, 1, 1));
    CPen* oldPen = context.dc.SelectObject(&pen);
    CBrush* oldBrush = context.dc.SelectObject(&brush);
    // Right and bottom are excluded: the outline runs through columns 0 to 4 and rows 0 to 3.
    context.dc.Rectangle(0, 0, 5, 4);
    EXPECT_EQ("#####.\n#...#.\n#...#.\n#####.\n......\n", Picture(context, Ink));
    EXPECT_EQ("......\n.###..\n.###..\n......\n......\n", Picture(context, RGB(1, 1, 1)));

    context.dc.SelectStockObject(NULL_BRUSH);
    context.dc.FillSolidRect(0, 0, 6, 5, Paper);
    context.dc.Rectangle(1, 1, 4, 4);
    EXPECT_EQ("......\n.###..\n.#.#..\n.###..\n......\n", Picture(context, Ink));
    EXPECT_EQ(Paper, context.At(2, 2));
    context.dc.SelectObject(oldPen);
    context.dc.SelectObject(oldBrush);
}

TEST(Polygon, FillsByPixelCentresAndClosesTheOutline) {
    BitmapContext context(7, 7, Paper);
    CBrush brush(RGB(1, 1, 1));
    CPen* oldPen =
        CPen::FromHandle(static_cast<HPEN>(context.dc.SelectHandle(GetStockObject(NULL_PEN))));
    CBrush* oldBrush = context.dc.SelectObject(&brush);
    // With no pen, just the fill shows. A centre (x + 0.5, y + 0.5) is inside when x + y + 1 < 6,
    // so row 0 gets five pixels and row 5 none.
    const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    context.dc.Polygon(triangle, 3);
    EXPECT_EQ("#####..\n####...\n###....\n##.....\n#......\n.......\n.......\n",
              Picture(context, RGB(1, 1, 1)));
    context.dc.SelectObject(oldPen);
    context.dc.SelectObject(oldBrush);
}

TEST(GetPixel, IsInvalidOutsideTheSurfaceAndWithoutOne) {
    BitmapContext context(2, 2, Ink);
    EXPECT_EQ(Ink, context.At(1, 1));
    EXPECT_EQ(CLR_INVALID, context.At(2, 0));
    EXPECT_EQ(CLR_INVALID, context.At(0, -1));
    CDC none;
    EXPECT_EQ(CLR_INVALID, none.GetPixel(0, 0));
    EXPECT_EQ(nullptr, none.GetSafeHdc());
}

TEST(WindowContext, DrawsOnlyInsideItsClipIntoABufferItDoesNotOwn) {
    // Rows are 4 pixels apart but 3 wide, so pixel (x, y) is at index y * 4 + x and indices 3, 7
    // and 11 are padding.
    std::uint32_t pixels[4 * 3] = {};
    auto surface = std::make_shared<PixelSurface>(pixels, 3, 3, 4);
    CDC dc;
    const RECT clip{1, 0, 3, 2};
    dc.AttachSurface(surface, &clip);
    dc.FillSolidRect(0, 0, 3, 3, Ink);
    EXPECT_EQ(0u, pixels[0]);
    EXPECT_EQ(PixelFromColour(Ink) | 0xFF000000u, pixels[1]);
    EXPECT_EQ(PixelFromColour(Ink) | 0xFF000000u, pixels[4 + 2]);
    EXPECT_EQ(0u, pixels[3]) << "the padding past the width is not touched";
    EXPECT_EQ(0u, pixels[8 + 1]) << "the row below the clip";
}

} // namespace
