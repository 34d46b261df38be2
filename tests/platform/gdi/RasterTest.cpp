// Copies between device contexts: raster operations, colour conversions, stretching, clipping.
#include "DrawingFixture.h"

#include "platform/gdi/StretchBlit.h"

#include <gtest/gtest.h>

namespace {

// The target starts at x = -3, so its first visible column is the fourth of the copy: target (0,
// 12) shows source (8, 6). Columns 0 to 6 and rows 12 to 19 are written, the rest keeps its fill.
TEST(BitBlt, CopiesTheSourceRectangleAndClipsAtTheEdges) {
    BitmapContext source(40, 30);
    source.FillWithCoordinates();
    BitmapContext target(20, 20, RGB(1, 2, 3));
    // Reaches past the left and bottom edges of the target.
    ASSERT_TRUE(target.dc.BitBlt(-3, 12, 10, 10, &source.dc, 5, 6, SRCCOPY));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x < 7 && y >= 12;
            const COLORREF expected =
                inside ? CoordinateColour(x + 3 + 5, y - 12 + 6) : RGB(1, 2, 3);
            ASSERT_EQ(expected, target.At(x, y)) << x << "," << y;
        }
}

// From (2, 2) the 4 x 4 source has only 2 x 2 pixels to give. Target (1, 1) receives source (3,
// 3), and everything from column or row 2 on stays as it was.
TEST(BitBlt, SourcePixelsOutsideTheSourceLeaveTheDestination) {
    BitmapContext source(4, 4);
    source.FillWithCoordinates();
    BitmapContext target(8, 8, RGB(9, 9, 9));
    target.dc.BitBlt(0, 0, 8, 8, &source.dc, 2, 2, SRCCOPY);
    EXPECT_EQ(CoordinateColour(3, 3), target.At(1, 1));
    EXPECT_EQ(RGB(9, 9, 9), target.At(2, 1));
    EXPECT_EQ(RGB(9, 9, 9), target.At(5, 5));
}

// The operations work bit by bit on each channel: 0xF0 and 0x3C give 0x30 under SRCAND, 0xF0 and
// 0x0C give 0xFC under SRCPAINT. SRCCOPY ignores the destination.
TEST(BitBlt, AndAndOrCombineWithTheDestination) {
    struct Case {
        DWORD rop;
        COLORREF destination, source, expected;
    } cases[] = {
        {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0xFF, 0x00), RGB(0x30, 0x0F, 0x00)},
        {SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x00), RGB(0xFC, 0x3F, 0x00)},
        {SRCCOPY, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x01), RGB(0x0C, 0x30, 0x01)},
    };
    for (const Case& c : cases) {
        BitmapContext source(2, 2, c.source);
        BitmapContext target(2, 2, c.destination);
        ASSERT_TRUE(target.dc.BitBlt(0, 0, 2, 2, &source.dc, 0, 0, c.rop));
        EXPECT_EQ(c.expected, target.At(1, 1)) << std::hex << c.rop;
    }
    BitmapContext source(2, 2), target(2, 2);
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 2, 2, &source.dc, 0, 0, 0x00660046))
        << "SRCINVERT is not offered";
}

// The usual way to make a mask: source pixels equal to the source's background colour become 1,
// others 0, so the three pixels here give 1, 0, 1. Copied back to colour, the bits pick between
// the target's background and text colours.
TEST(BitBlt, ColourToMonochromeUsesTheSourceBackgroundAndBackUsesTheTargetColours) {
    BitmapContext source(3, 1);
    source.dc.FillSolidRect(0, 0, 1, 1, RGB(255, 0, 255));
    source.dc.FillSolidRect(1, 0, 1, 1, RGB(10, 20, 30));
    source.dc.FillSolidRect(2, 0, 1, 1, RGB(255, 0, 255));
    // Set after the fills, because FillSolidRect in MFC changes the background colour itself.
    source.dc.SetBkColor(RGB(255, 0, 255));

    CDC maskDC;
    maskDC.CreateCompatibleDC(nullptr);
    CBitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(3, 1, 1, 1, nullptr));
    CBitmap* old = maskDC.SelectObject(&mask);
    maskDC.BitBlt(0, 0, 3, 1, &source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(255, 255, 255), maskDC.GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), maskDC.GetPixel(1, 0));

    BitmapContext target(3, 1, RGB(50, 50, 50));
    target.dc.SetTextColor(RGB(1, 2, 3));
    target.dc.SetBkColor(RGB(200, 100, 0));
    target.dc.BitBlt(0, 0, 3, 1, &maskDC, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(200, 100, 0), target.At(0, 0)) << "1 takes the background colour";
    EXPECT_EQ(RGB(1, 2, 3), target.At(1, 0)) << "0 takes the text colour";
    // The mask bitmap is destroyed before its context, so it is taken out first.
    maskDC.SelectObject(old);
}

// Each target pixel takes the source pixel at the rounded-down proportion. For x from 0 to 6, x *
// 3 / 7 gives columns 0, 0, 0, 1, 1, 2, 2; for y from 0 to 4, y * 2 / 5 gives rows 0, 0, 0, 1, 1.
TEST(StretchBlt, EnlargesByNearestPixel) {
    BitmapContext source(3, 2);
    source.FillWithCoordinates();
    BitmapContext target(7, 5);
    ASSERT_TRUE(target.dc.StretchBlt(0, 0, 7, 5, &source.dc, 0, 0, 3, 2, SRCCOPY));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(CoordinateColour(x * 3 / 7, y * 2 / 5), target.At(x, y)) << x << "," << y;
}

TEST(StretchBlt, ShrinkingFoldsDroppedPixelsByTheStretchMode) {
    // Columns: black, white, white, white. Shrunk to 2 columns each takes a span of 2 pixels.
    BitmapContext source(4, 1, RGB(255, 255, 255));
    source.dc.FillSolidRect(0, 0, 1, 1, RGB(0, 0, 0));
    // A dark red last column tells combining from choosing: white AND 0x0F leaves 0x0F in red,
    // white OR 0x0F stays white.
    source.dc.FillSolidRect(3, 0, 1, 1, RGB(0x0F, 0, 0));
    // BLACKONWHITE joins the two pixels of a span with AND, WHITEONBLACK with OR, and COLORONCOLOR
    // keeps the first of them: black from column 0, white from column 2.
    struct Case {
        int mode;
        COLORREF first, second;
    } cases[] = {
        {BLACKONWHITE, RGB(0, 0, 0), RGB(0x0F, 0, 0)},
        {WHITEONBLACK, RGB(255, 255, 255), RGB(255, 255, 255)},
        {COLORONCOLOR, RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        BitmapContext target(2, 1, RGB(7, 7, 7));
        target.dc.SetStretchBltMode(c.mode);
        target.dc.StretchBlt(0, 0, 2, 1, &source.dc, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(c.first, target.At(0, 0)) << c.mode;
        EXPECT_EQ(c.second, target.At(1, 0)) << c.mode;
    }
    BitmapContext target(2, 1);
    EXPECT_EQ(BLACKONWHITE, target.dc.GetStretchBltMode()) << "the default mode";
}

// A negative extent on either side makes the call fail and leaves the target alone, while a zero
// extent succeeds without drawing. Callers can therefore not use the result to learn whether
// pixels changed.
TEST(StretchBlt, NegativeSizesAreRefusedAndZeroSizesDrawNothing) {
    BitmapContext source(4, 4, RGB(1, 1, 1));
    BitmapContext target(4, 4, RGB(2, 2, 2));
    // Mirrored extents, on either side.
    const BlitRect mirrored[][2] = {{{2, 0, -2, 2}, {0, 0, 2, 2}},
                                    {{0, 2, 2, -2}, {0, 0, 2, 2}},
                                    {{0, 0, 2, 2}, {2, 0, -2, 2}},
                                    {{0, 0, 2, 2}, {0, 2, 2, -2}}};
    for (const auto& [to, from] : mirrored)
        EXPECT_FALSE(target.dc.StretchBlt(to.x, to.y, to.width, to.height, &source.dc, from.x,
                                          from.y, from.width, from.height, SRCCOPY))
            << to.width << "x" << to.height << " from " << from.width << "x" << from.height;
    EXPECT_EQ(RGB(2, 2, 2), target.At(1, 1));
    EXPECT_TRUE(target.dc.StretchBlt(0, 0, 0, 2, &source.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(RGB(2, 2, 2), target.At(0, 0));
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

// Source and target overlap, shifted by one to the right. Copying from left to right in place
// would read pixels already overwritten and spread pixel 0 over the whole row, so the result must
// be as if the source had been read first.
TEST(BitBlt, CopyWithinOneSurfaceReadsTheOriginalPixels) {
    BitmapContext context(6, 1);
    context.FillWithCoordinates();
    context.dc.BitBlt(1, 0, 5, 1, &context.dc, 0, 0, SRCCOPY);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(CoordinateColour(x - 1, 0), context.At(x, 0));
}

// A new memory context holds a monochrome bitmap, and CreateCompatibleBitmap follows whatever is
// selected: 1 bit from the fresh context, 32 bits once a colour bitmap is in. Code that wants a
// colour bitmap must pass a context that already has one.
TEST(MemoryContext, StartsMonochromeSoCompatibleBitmapsFollowTheSelectedBitmap) {
    CDC fresh;
    fresh.CreateCompatibleDC(nullptr);
    CBitmap monochrome;
    ASSERT_TRUE(monochrome.CreateCompatibleBitmap(&fresh, 5, 4));
    BITMAP description{};
    ASSERT_EQ(int(sizeof description), monochrome.GetBitmap(&description));
    EXPECT_EQ(1, description.bmBitsPixel);
    EXPECT_EQ(5, description.bmWidth);
    EXPECT_EQ(4, description.bmHeight);

    BitmapContext colour(2, 2);
    CBitmap compatible;
    ASSERT_TRUE(compatible.CreateCompatibleBitmap(&colour.dc, 5, 4));
    EXPECT_EQ(CSize(5, 4), compatible.GetBitmapDimension());
    compatible.GetBitmap(&description);
    EXPECT_EQ(32, description.bmBitsPixel);
    // An empty size is refused rather than giving an empty bitmap.
    EXPECT_FALSE(compatible.CreateCompatibleBitmap(&colour.dc, 0, 4));
}

// The context keeps the pixels usable after the CBitmap is gone. Selecting another bitmap ends
// that, and the return value is then null, so code that restores objects must not expect the old
// pointer.
TEST(MemoryContext, ABitmapDeletedWhileSelectedLivesUntilTheContextLetsGo) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto* bitmap = new CBitmap;
    bitmap->CreateBitmap(3, 3, 1, 32, nullptr);
    CBitmap* initial = dc.SelectObject(bitmap);
    ASSERT_NE(nullptr, initial);
    delete bitmap; // deletes the object it owns, which the context still draws on
    dc.FillSolidRect(0, 0, 3, 3, RGB(4, 5, 6));
    EXPECT_EQ(RGB(4, 5, 6), dc.GetPixel(2, 2));
    EXPECT_EQ(nullptr, dc.SelectObject(initial)) << "the deleted bitmap is not handed back";
    // Pixel (2, 2) lies outside the initial bitmap, so CLR_INVALID shows that the 3 x 3 one is no
    // longer selected.
    EXPECT_EQ(CLR_INVALID, dc.GetPixel(2, 2)) << "back on the 1 x 1 bitmap";
}

// The second context refuses the bitmap with null while the first holds it, and accepts it once
// the first has its old bitmap back. Restoring the old bitmap is thus what frees this one for use
// elsewhere.
TEST(MemoryContext, ABitmapGoesIntoOneContextAtATime) {
    CBitmap bitmap;
    bitmap.CreateBitmap(2, 2, 1, 32, nullptr);
    CDC first, second;
    first.CreateCompatibleDC(nullptr);
    second.CreateCompatibleDC(nullptr);
    CBitmap* old = first.SelectObject(&bitmap);
    EXPECT_EQ(nullptr, second.SelectObject(&bitmap));
    first.SelectObject(old);
    CBitmap* secondOld = second.SelectObject(&bitmap);
    EXPECT_NE(nullptr, secondOld);
    second.SelectObject(secondOld);
}

} // namespace
