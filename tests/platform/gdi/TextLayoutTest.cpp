// Where text goes: TextOut and DrawText place lines by the renderer's measures, convert GBK, fill
// an opaque background and clip. A fake renderer draws each character as a block.
#include "DrawingFixture.h"

#include "platform/base/WideText.h"
#include "platform/gdi/GdiplusGraphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every character is a 6 x 12 cell whose block covers the cell.
class BlockRenderer : public TextRenderer {
public:
    SIZE MeasureLine(const FontDescription&, std::u16string_view line) override {
        return SIZE{static_cast<LONG>(line.size() * 6), 12};
    }
    void DrawLine(PixelSurface& target, const RECT& clip, const FontDescription& font,
                  std::u16string_view line, int x, int y, COLORREF colour) override {
        lines.push_back(std::u16string(line));
        faces.push_back(font.face);
        for (int row = y; row < y + 12; ++row)
            for (int column = x; column < x + int(line.size()) * 6; ++column)
                if (column >= clip.left && column < clip.right && row >= clip.top &&
                    row < clip.bottom)
                    target.At(column, row) = PixelFromColour(colour) | 0xFF000000u;
    }
    std::vector<std::u16string> lines;
    std::vector<std::string> faces;
};

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override { SetTextRenderer(&renderer); }
    void TearDown() override { SetTextRenderer(nullptr); }
    BlockRenderer renderer;
};

constexpr COLORREF Ink = RGB(0, 200, 10);
constexpr COLORREF Paper = RGB(250, 250, 200);

TEST_F(TextLayout, TextOutConvertsGbkAndFillsAnOpaqueCell) {
    BitmapContext context(60, 20, RGB(0, 0, 0));
    context.dc.SetTextColor(Ink);
    context.dc.SetBkColor(Paper);
    CFont font;
    font.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* old = context.dc.SelectObject(&font);
    ASSERT_TRUE(context.dc.TextOut(3, 3, "军棋a"));
    ASSERT_EQ(1u, renderer.lines.size());
    EXPECT_EQ(u"军棋a", renderer.lines[0]);
    EXPECT_EQ("宋体", renderer.faces[0]) << "the face stays as the game code named it";
    EXPECT_EQ(Ink, context.At(3, 3));
    EXPECT_EQ(Ink, context.At(3 + 17, 14));
    EXPECT_EQ(RGB(0, 0, 0), context.At(3 + 18, 3));

    renderer.lines.clear();
    const char unterminated[2] = {'a', 'b'};
    context.dc.TextOut(0, 0, unterminated, 2);
    EXPECT_EQ(u"ab", renderer.lines.at(0)) << "exactly the counted bytes, no terminator needed";

    context.dc.SetBkMode(TRANSPARENT);
    context.dc.SetTextColor(Paper);
    context.dc.TextOut(40, 0, "x", 0);
    EXPECT_EQ(RGB(0, 0, 0), context.At(40, 0)) << "a count of 0 draws nothing";
    context.dc.SelectObject(old);
}

TEST_F(TextLayout, DrawTextAlignsASingleLineAndClipsToTheRectangle) {
    struct Case {
        UINT format;
        int x, y;
    } cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, 10, 5},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (40 - 12) / 2, 5 + (30 - 12) / 2},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 50 - 12, 35 - 12},
    };
    for (const Case& c : cases) {
        BitmapContext context(80, 50, RGB(0, 0, 0));
        context.dc.SetBkMode(TRANSPARENT);
        context.dc.SetTextColor(Ink);
        RECT rect{10, 5, 50, 35};
        EXPECT_EQ(12, context.dc.DrawText("ab", -1, &rect, c.format));
        EXPECT_EQ(Ink, context.At(c.x, c.y)) << c.format;
        EXPECT_EQ(Ink, context.At(c.x + 11, c.y + 11)) << c.format;
        EXPECT_EQ(RGB(0, 0, 0), context.At(c.x - 1, c.y)) << c.format;
        EXPECT_EQ(RGB(0, 0, 0), context.At(c.x + 12, c.y)) << c.format;
    }
    BitmapContext context(80, 50, RGB(0, 0, 0));
    context.dc.SetTextColor(Ink);
    context.dc.SetBkMode(TRANSPARENT);
    RECT narrow{0, 0, 8, 8};
    context.dc.DrawText("abc", -1, &narrow, DT_LEFT);
    EXPECT_EQ(Ink, context.At(7, 7));
    EXPECT_EQ(RGB(0, 0, 0), context.At(8, 0)) << "clipped on the right";
    EXPECT_EQ(RGB(0, 0, 0), context.At(0, 8)) << "clipped below";
    context.dc.DrawText("abc", -1, &narrow, DT_LEFT | DT_NOCLIP);
    EXPECT_EQ(Ink, context.At(17, 11));
}

TEST_F(TextLayout, DrawTextBreaksLinesAtNewlinesUnlessSingleLine) {
    BitmapContext context(80, 50);
    RECT rect{0, 0, 80, 50};
    EXPECT_EQ(24, context.dc.DrawText("name\n[user]", -1, &rect, DT_CENTER));
    ASSERT_EQ(2u, renderer.lines.size());
    EXPECT_EQ(u"[user]", renderer.lines[1]);
    renderer.lines.clear();
    EXPECT_EQ(12, context.dc.DrawText("a\nb", 3, &rect, DT_SINGLELINE));
    EXPECT_EQ(u"a b", renderer.lines.at(0));
}

TEST_F(TextLayout, VerticalDrawStringStacksCharactersInColumnsAndClipsToTheBox) {
    BitmapContext context(60, 60, RGB(255, 255, 255));
    Gdiplus::Graphics graphics(context.dc.GetSafeHdc());
    Gdiplus::Font font(L"宋体", 10);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0, 200, 10));
    const Gdiplus::StringFormat vertical(Gdiplus::StringFormatFlagsDirectionVertical);
    // Two lines, the first three characters long, in a box of 30 x 30 at (10, 5); U+1F600 is one
    // character of two units.
    ASSERT_EQ(Gdiplus::Ok, graphics.DrawString(L"ab\U0001F600\ncd", -1, &font,
                                               Gdiplus::RectF(10, 5, 30, 30), &vertical, &brush));
    EXPECT_EQ(renderer.lines, (std::vector<std::u16string>{u"a", u"b", u"\U0001F600", u"c", u"d"}));
    // The first column is as wide as its widest character (the block renderer makes the pair 12
    // wide), each character centred in it; the second column follows it.
    const struct {
        int x, y;
        bool inked;
    } pixels[] = {
        {14, 6, true},   // a, centred in the first column, at the top
        {11, 6, false},  // ... so the column's left edge beside it stays blank
        {14, 18, true},  // b below it
        {11, 34, true},  // the pair, cut at the box's bottom
        {11, 36, false}, // ... and nothing below the box
        {23, 6, true},   // c at the top of the second column
        {23, 18, true},  // d
        {23, 30, false}, // a column of two ends after two cells
        {9, 6, false},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(context.At(p.x, p.y) == RGB(0, 200, 10), p.inked) << p.x << "," << p.y;
}

TEST(TextWithoutRenderer, DrawsNothing) {
    BitmapContext context(10, 10, RGB(1, 1, 1));
    EXPECT_FALSE(context.dc.TextOut(0, 0, "a"));
    RECT rect{0, 0, 10, 10};
    EXPECT_EQ(0, context.dc.DrawText("a", -1, &rect, 0));
    EXPECT_EQ(RGB(1, 1, 1), context.At(0, 0));
}

TEST(MultiByteToWideChar, ConvertsGbkWithTheTerminatorAndReportsTheNeededSize) {
    const char* text = "宋体";
    ASSERT_EQ(3, MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0));
    wchar_t buffer[3];
    ASSERT_EQ(3, MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, 3));
    EXPECT_EQ(std::wstring(L"宋体"), std::wstring(buffer));
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, 2)) << "does not fit";
    EXPECT_EQ(2, MultiByteToWideChar(CP_ACP, 0, "\x81\x30z", 2, nullptr, 0))
        << "a broken pair becomes U+FFFD, not an over-read";
}

} // namespace
