// The Qt part of drawing: CJK text in the faces the game names, through the project's fontconfig
// file; pictures with frames, delays and transparency through the GDI+ stand-in.
#include "DrawingFixture.h"
#include "GifWriter.h"

#include "QtTestSupport.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gdi/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Rows and columns of a region that hold dark pixels (ink on white).
struct Ink {
    // Dark pixels in the region; rows and columns count the lines that hold at least one of them,
    // so a horizontal bar scores few rows and many columns.
    int pixels = 0;
    int rows = 0;
    int columns = 0;
    // One character for each pixel, row by row without line breaks: '#' for dark, '.' for light.
    // Two regions of equal size can be compared as strings.
    std::string signature;
};
// Scans the region row by row and tallies its rows on the way. Columns can only be counted at the
// end, since a column's ink is spread over many rows. The coordinates are those of the bitmap,
// while columnHasInk is indexed from the region's left edge.
Ink InkIn(const BitmapContext& context, int left, int top, int width, int height) {
    Ink ink;
    std::vector<bool> columnHasInk(width, false);
    for (int y = top; y < top + height; ++y) {
        bool rowHasInk = false;
        for (int x = left; x < left + width; ++x) {
            // The green channel is enough for black text on white. A half-covered edge pixel falls
            // near the limit of 128, so faint smoothing does not count as ink.
            const bool dark = GetGValue(context.At(x, y)) < 128;
            ink.signature += dark ? '#' : '.';
            if (dark) {
                ++ink.pixels;
                rowHasInk = true;
                columnHasInk[x - left] = true;
            }
        }
        ink.rows += rowHasInk;
    }
    for (bool has : columnHasInk)
        ink.columns += has;
    return ink;
}

// Needs FONTCONFIG_FILE in the environment and stops without it, because the expected family comes
// from the substitutions in that file and not from the machine's own font settings.
TEST(Fonts, TheGamesFacesResolveToTheInstalledCjkFontThroughTheProjectsFile) {
    const char* file = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(nullptr, file);
    EXPECT_NE(std::string::npos, std::string(file).find("platform/qt/fonts.conf"));
    for (const char* face : {"宋体", "新宋体", "Tahoma", "System"}) {
        FontDescription description;
        description.face = face;
        description.height = 12;
        EXPECT_EQ("WenQuanYi Zen Hei", ResolvedFamilyOf(description)) << face;
    }
}

// Both names are four bytes long in GBK and both heights are 12. RequestedFamilyOf keeps one
// renderer between calls, so a font cache that confused the two descriptions would answer the
// second query with the first font.
TEST(Fonts, FacesOfTheSameLengthStayApart) {
    FontDescription song, hei;
    song.face = "宋体";
    hei.face = "黑体";
    song.height = hei.height = 12;
    // The literals are GBK, whereas the family name comes back as UTF-8, so the expected name is
    // converted before comparing.
    EXPECT_EQ(GbkToUtf8("宋体"), RequestedFamilyOf(song));
    EXPECT_EQ(GbkToUtf8("黑体"), RequestedFamilyOf(hei));
}

// A positive height is the full cell height, hence exactly 12 for cy. Ten narrow characters of
// width 6 should measure about 60, and two CJK characters of about 12 each come to 24; the
// tolerances leave room for rounding of advances.
TEST(Fonts, AFontOfHeight12HasA12PixelCellAndWidth6GivesNarrowCharacters6Wide) {
    TextRenderer& renderer = *GetTextRenderer();
    FontDescription description;
    description.face = "宋体";
    description.height = 12;
    description.width = 6;
    description.weight = 500;
    const SIZE latin = renderer.MeasureLine(description, u"xxxxxxxxxx");
    EXPECT_EQ(12, latin.cy);
    EXPECT_NEAR(60, latin.cx, 6);
    const SIZE chinese = renderer.MeasureLine(description, u"\u5b8b\u4f53");
    EXPECT_NEAR(24, chinese.cx, 4) << "CJK characters stay about twice as wide";
}

// The negative height asks for a character size of 16 pixels, not a cell height. The three
// characters therefore start at x = 2, 18 and 34, and each is examined in its own 16 x 20 region.
TEST(Text, GbkTextInSongTiDrawsCjkGlyphsNotBoxes) {
    BitmapContext context(120, 30, RGB(255, 255, 255));
    CFont font;
    ASSERT_TRUE(
        font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体"));
    CFont* old = context.dc.SelectObject(&font);
    context.dc.SetBkMode(TRANSPARENT);
    context.dc.SetTextColor(RGB(0, 0, 0));
    // 宋, 一 and 川 (three vertical strokes): a missing-glyph box would look the same for all.
    ASSERT_TRUE(context.dc.TextOut(2, 2, "宋一川"));
    // The font is declared after the context and so is destroyed first; the old font goes back in
    // before that happens.
    context.dc.SelectObject(old);
    const Ink song = InkIn(context, 2, 2, 16, 20);
    const Ink one = InkIn(context, 18, 2, 16, 20);
    const Ink river = InkIn(context, 34, 2, 16, 20);
    EXPECT_GT(song.pixels, 20);
    EXPECT_GT(one.pixels, 5);
    // A box has ink along its sides as well as its top, so it could not stay within 4 rows.
    // Together with the 10 columns asked for below, this accepts a flat, wide stroke.
    EXPECT_LE(one.rows, 4) << "一 is a single horizontal stroke:\n" << one.signature;
    EXPECT_GE(one.columns, 10);
    EXPECT_GE(river.rows, 10) << "川 has tall vertical strokes";
    EXPECT_NE(song.signature, river.signature);
}

// The layout rectangle spans x 20 to 180 and y 0 to 40, so its centre is (100, 20). The test finds
// the bounding box of the drawn pixels and compares the middle of that box with this point.
TEST(Text, DrawStringCentresInTheLayoutRectangleWithABrushColour) {
    BitmapContext context(200, 40, RGB(255, 255, 255));
    Gdiplus::Graphics graphics(context.dc.GetSafeHdc());
    Gdiplus::Font font(L"宋体", 10);
    Gdiplus::SolidBrush brush(Gdiplus::Color(10, 10, 120));
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // A length of -1 means the text runs to its terminating null.
    ASSERT_EQ(Gdiplus::Ok, graphics.DrawString(L"\u519b\u68cb", -1, &font,
                                               Gdiplus::RectF(20, 0, 160, 40), &format, &brush));
    // The box starts inside out, so if nothing is drawn right stays below left and the assertion
    // after the loops stops the test.
    int left = 200, right = -1, top = 40, bottom = -1;
    bool brushColour = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF pixel = context.At(x, y);
            // The background has red 255 and the brush red 10, so this drops the paper and the
            // faintest edge pixels.
            if (GetRValue(pixel) > 200)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // Smoothed edges mix brush and paper, so one pixel of the exact colour is enough to
            // show that the brush was used.
            brushColour |= pixel == RGB(10, 10, 120);
        }
    ASSERT_GE(right, left);
    // The tolerances are needed because the ink of a glyph does not sit exactly in the middle of
    // its cell.
    EXPECT_NEAR(100, (left + right) / 2.0, 3);
    EXPECT_NEAR(20, (top + bottom) / 2.0, 4);
    EXPECT_TRUE(brushColour);
}

// Written as 0xRRGGBB, the order in which WriteGif takes the bytes apart: index 0 is red, 1 green,
// 2 blue and 3 white.
constexpr std::uint32_t Palette[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Three frames of one main colour each, so the colour at (0, 0) tells which frame was drawn. Their
// delays are 10, 20 and 0 hundredths of a second.
TEST(Images, AGifKeepsItsFramesAndItsFrameDelays) {
    const std::vector<std::uint8_t> gif = WriteGif(2, 2, Palette,
                                                   {{{0, 0, 0, 0}, 10, std::nullopt},
                                                    {{1, 1, 1, 1}, 20, std::nullopt},
                                                    {{2, 2, 2, 3}, 0, std::nullopt}});
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(gif.data(), gif.size()));
    ASSERT_EQ(Gdiplus::Ok, image->GetLastStatus());
    EXPECT_EQ(2u, image->GetWidth());
    ASSERT_EQ(1u, image->GetFrameDimensionsCount());
    GUID dimension{};
    ASSERT_EQ(Gdiplus::Ok, image->GetFrameDimensionsList(&dimension, 1));
    EXPECT_EQ(FrameDimensionTime, dimension);
    ASSERT_EQ(3u, image->GetFrameCount(&FrameDimensionTime));

    // The size covers the PropertyItem header as well as the values behind it, so the caller
    // provides one buffer for both and item->value points to the delays.
    const UINT size = image->GetPropertyItemSize(PropertyTagFrameDelay);
    ASSERT_GT(size, 0u);
    std::vector<std::uint8_t> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    ASSERT_EQ(Gdiplus::Ok, image->GetPropertyItem(PropertyTagFrameDelay, size, item));
    ASSERT_EQ(3 * sizeof(ULONG), item->length);
    const auto* delays = static_cast<const ULONG*>(item->value);
    EXPECT_EQ(10u, delays[0]);
    EXPECT_EQ(20u, delays[1]);
    // A delay of zero is reported as it stands in the file, not replaced by a default.
    EXPECT_EQ(0u, delays[2]);

    const COLORREF expected[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (UINT frame = 0; frame < 3; ++frame) {
        // The selected frame is state of the image, which DrawImage then uses. A new context in
        // each round keeps one frame's pixels from passing for the next one's.
        ASSERT_EQ(Gdiplus::Ok, image->SelectActiveFrame(&FrameDimensionTime, frame));
        BitmapContext context(2, 2);
        Gdiplus::Graphics graphics(context.dc.GetSafeHdc());
        ASSERT_EQ(Gdiplus::Ok, graphics.DrawImage(image.get(), 0, 0));
        EXPECT_EQ(expected[frame], context.At(0, 0)) << frame;
    }
    // Frames count from 0, so with three of them index 3 is the first one out of range.
    EXPECT_EQ(Gdiplus::InvalidParameter, image->SelectActiveFrame(&FrameDimensionTime, 3));
}

// Frames written without a delay get no control extension. They still count as frames, but the
// size query yields 0 and leaves PropertyNotFound as the last status, which is why the status is
// read straight after it.
TEST(Images, WithoutControlExtensionsThereIsNoDelayProperty) {
    const auto gif = WriteGif(
        1, 1, Palette, {{{0}, std::nullopt, std::nullopt}, {{1}, std::nullopt, std::nullopt}});
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(gif.data(), gif.size()));
    ASSERT_EQ(Gdiplus::Ok, image->GetLastStatus());
    EXPECT_EQ(2u, image->GetFrameCount(&FrameDimensionTime));
    EXPECT_EQ(0u, image->GetPropertyItemSize(PropertyTagFrameDelay));
    EXPECT_EQ(Gdiplus::PropertyNotFound, image->GetLastStatus());
}

// Index 3 is white in the palette but marked transparent, so a white pixel would betray ignored
// transparency.
TEST(Images, TransparentPixelsLeaveTheDestinationAndPartsAreDrawnUnscaled) {
    // Row 0: red, transparent; row 1: green, blue.
    const auto gif = WriteGif(2, 2, Palette, {{{0, 3, 1, 2}, 5, std::uint8_t(3)}});
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(gif.data(), gif.size()));
    ASSERT_EQ(Gdiplus::Ok, image->GetLastStatus());
    BitmapContext context(6, 6, RGB(9, 9, 9));
    Gdiplus::Graphics graphics(context.dc.GetSafeHdc());
    // Doubling to 4 x 4 turns each source pixel into a 2 x 2 block: (1, 1) shows the red pixel,
    // (2, 0) and (3, 1) the transparent one, (3, 3) the blue one.
    ASSERT_EQ(Gdiplus::Ok, graphics.DrawImage(image.get(), 0, 0, 4, 4));
    EXPECT_EQ(RGB(255, 0, 0), context.At(1, 1));
    EXPECT_EQ(RGB(9, 9, 9), context.At(2, 0)) << "transparent";
    EXPECT_EQ(RGB(9, 9, 9), context.At(3, 1));
    EXPECT_EQ(RGB(0, 0, 255), context.At(3, 3));
    // Takes the 1 x 1 part at (1, 1) of the image, the blue pixel, to (4, 4). Its neighbour (5, 5)
    // keeps the background, so the part was not enlarged.
    ASSERT_EQ(Gdiplus::Ok, graphics.DrawImage(image.get(), 4, 4, 1, 1, 1, 1, Gdiplus::UnitPixel));
    EXPECT_EQ(RGB(0, 0, 255), context.At(4, 4));
    EXPECT_EQ(RGB(9, 9, 9), context.At(5, 5));
}

// Loading yields an Image object even on failure, and the status carries the error; callers must
// ask for it before relying on the picture.
TEST(Images, UnreadablePicturesFailWithAStatus) {
    std::unique_ptr<Gdiplus::Image> missing(Gdiplus::Image::FromFile(L"C:\\no\\such\\file.gif"));
    EXPECT_EQ(Gdiplus::FileNotFound, missing->GetLastStatus());
    EXPECT_EQ(0u, missing->GetWidth());
    // The signature and the width only: the data ends before the height.
    const std::uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0};
    std::unique_ptr<Gdiplus::Image> broken(Gdiplus::Image::FromMemory(junk, sizeof junk));
    EXPECT_NE(Gdiplus::Ok, broken->GetLastStatus());
    BitmapContext context(2, 2);
    Gdiplus::Graphics graphics(context.dc.GetSafeHdc());
    EXPECT_NE(Gdiplus::Ok, graphics.DrawImage(broken.get(), 0, 0));
}

// An icon file of one 16 x 16 image, 32 bits with alpha: the left half opaque red, the right
// half transparent.
std::vector<std::uint8_t> MakeIcon() {
    std::vector<std::uint8_t> bytes;
    auto put16 = [&](unsigned value) {
        bytes.push_back(value & 0xFF);
        bytes.push_back((value >> 8) & 0xFF);
    };
    // Low half first, each half low byte first, which gives the little-endian order of icon files.
    auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    // Header 40, colour rows 1024, mask rows 64: 1128 bytes. A mask row needs 16 bits, but rows
    // are padded to four bytes.
    const std::uint32_t imageBytes = 40 + 16 * 16 * 4 + 16 * 4;
    put16(0);
    put16(1);
    put16(1);
    bytes.insert(bytes.end(), {16, 16, 0, 0});
    put16(1);
    put16(32);
    put32(imageBytes);
    // Offset of the image: 6 bytes of file header plus one directory entry of 16.
    put32(22);
    put32(40);
    put32(16);
    put32(32); // twice the height: the colour rows and the mask rows
    put16(1);
    put16(32);
    put32(0);
    put32(16 * 16 * 4);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    // Bitmap rows are stored bottom up, which makes no difference here because the rows are
    // identical.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            put32(column < 8 ? 0xFFFF0000u : 0x00000000u);
    // A zero mask hides nothing, so the transparency comes from the alpha bytes alone.
    for (int row = 0; row < 16; ++row)
        put32(0);
    return bytes;
}

// Loads the icon through a temporary resource loader, then checks pixels on both sides of each
// edge of the scaled picture.
TEST(Icons, AreDrawnAtTheRequestedSizeWithTheirTransparency) {
    SetResourceLoader([](ResourceKind kind, UINT id, std::vector<std::uint8_t>& bytes) {
        if (kind != ResourceKind::Icon || id != 127)
            return false;
        bytes = MakeIcon();
        return true;
    });
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(127));
    // Removed before the assertion, so a failure cannot leave the loader to later tests. The
    // drawing below thus works from what LoadIcon has already read.
    SetResourceLoader({});
    ASSERT_NE(nullptr, icon);
    BitmapContext context(40, 40, RGB(9, 9, 9));
    // Covers x 2 to 25 and y 3 to 26. The red half is 12 pixels wide and ends at x = 13, so (13,
    // 26) is its bottom right corner and (14, 3) is already transparent.
    ASSERT_TRUE(DrawIconEx(context.dc.GetSafeHdc(), 2, 3, icon, 24, 24, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(RGB(255, 0, 0), context.At(2, 3));
    EXPECT_EQ(RGB(255, 0, 0), context.At(13, 26));
    EXPECT_EQ(RGB(9, 9, 9), context.At(14, 3)) << "the transparent half, scaled to 12 pixels";
    EXPECT_EQ(RGB(9, 9, 9), context.At(26, 27));
    EXPECT_EQ(RGB(9, 9, 9), context.At(2, 27));
    ASSERT_TRUE(context.dc.DrawIcon(0, 0, icon));
    // At 32 x 32 the red half ends at x = 15 and y = 31, a pixel that the first drawing did not
    // reach.
    EXPECT_EQ(RGB(255, 0, 0), context.At(15, 31)) << "32 x 32 by default";
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(nullptr, LoadIcon(nullptr, MAKEINTRESOURCE(128)));
}

} // namespace
