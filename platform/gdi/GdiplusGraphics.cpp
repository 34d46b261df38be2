/*
 * Draws images, text, lines and rectangles in the manner of GDI+ onto the surface of a CDC. The
 * public calls check the context and their arguments, keep the outcome in m_status and limit
 * drawing to the context's DrawableArea. Image, line and rectangle pixels are blended over what is
 * already there, while text goes through the shared TextRenderer. The image overloads all lead to
 * the one that scales and blends, and DrawRectangle is built on DrawLine. A Font carries its own
 * status, which DrawString tests before use.
 */
#include "platform/gdi/GdiplusGraphics.h"

#include "platform/base/Gbk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace Gdiplus {

namespace {

// Scales each channel by alpha, the form in which Plot and FillRectangle hand colours to
// BlendOver. Adding 127 rounds to the nearest value: channel 101 at alpha 128 makes 12928, and
// 13055 / 255 gives 51 where plain division gives 50.
std::uint32_t Premultiplied(const Color& colour) {
    const std::uint32_t alpha = colour.GetA();
    auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale(colour.GetR()) << 16) | (scale(colour.GetG()) << 8) |
           scale(colour.GetB());
}

bool Inside(const RECT& area, int x, int y) {
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

} // namespace

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit) {
    // The size test is negated so that NaN is refused too. A refused font keeps its default
    // description, and DrawString turns it away by its status.
    if (!familyName || !(emSize > 0)) {
        m_status = InvalidParameter;
        return;
    }
    m_description.face = Utf8ToGbk(Utf8FromWide(familyName));
    // Points are converted at 96 pixels per inch, so 12 points give 16 pixels. Units other than
    // point and inch are taken as pixels.
    const double pixels = unit == UnitPoint  ? emSize * 96.0 / 72.0
                          : unit == UnitInch ? emSize * 96.0
                                             : emSize;
    // A negative height asks for the size of the character itself, which is what an em size
    // measures, and not for the cell.
    m_description.height = -pixels;
    m_description.weight = (style & FontStyleBold) ? 700 : 400;
    m_description.italic = (style & FontStyleItalic) != 0;
    m_description.underline = (style & FontStyleUnderline) != 0;
}

Graphics::Graphics(HDC dc) : m_dc(CDC::FromHandle(dc)) {
    // The failure is only recorded: later drawing calls test m_dc again and report
    // InvalidParameter.
    if (!m_dc)
        m_status = InvalidParameter;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    // This test has to come first because the arguments below already ask the image for its size.
    if (!image)
        return m_status = InvalidParameter;
    return DrawImage(image, Rect(x, y, image->GetWidth(), image->GetHeight()), 0, 0,
                     image->GetWidth(), image->GetHeight(), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    if (!image)
        return m_status = InvalidParameter;
    return DrawImage(image, Rect(x, y, width, height), 0, 0, image->GetWidth(), image->GetHeight(),
                     UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Rect& destination) {
    return DrawImage(image, destination.X, destination.Y, destination.Width, destination.Height);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT sourceX, INT sourceY, INT sourceWidth,
                           INT sourceHeight, Unit sourceUnit) {
    // The source size doubles as the destination size, so this form copies without scaling.
    return DrawImage(image, Rect(x, y, sourceWidth, sourceHeight), sourceX, sourceY, sourceWidth,
                     sourceHeight, sourceUnit);
}

Status Graphics::DrawImage(Image* image, const Rect& destination, INT sourceX, INT sourceY,
                           INT sourceWidth, INT sourceHeight, Unit sourceUnit) {
    if (!m_dc || !m_dc->Surface() || !image || sourceUnit != UnitPixel)
        return m_status = InvalidParameter;
    const PixelSurface* frame = image->ActiveFrame();
    if (!frame)
        return m_status = InvalidParameter;
    // An empty or negative size draws nothing and counts as success. Returning here also keeps the
    // divisions by the destination size from dividing by zero.
    if (destination.Width <= 0 || destination.Height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return m_status = Ok;
    PixelSurface& target = *m_dc->Surface();
    const RECT area = m_dc->DrawableArea();
    // These ranges count from the destination's corner, not the surface's. With destination.Y at
    // -5 and area.top at 0 the first row is 5, so clipping changes which rows are visited but not
    // how the picture is scaled.
    const int firstRow = std::max<int>(0, area.top - destination.Y);
    const int lastRow = std::min<int>(destination.Height, area.bottom - destination.Y);
    const int firstColumn = std::max<int>(0, area.left - destination.X);
    const int lastColumn = std::min<int>(destination.Width, area.right - destination.X);
    // Each destination pixel takes the source pixel under its centre.
    std::vector<int> columns;
    // Worked out once because the rows share the same columns. Enlarging 2 to 4 gives 0, 0, 1, 1,
    // and shrinking 4 to 2 gives 1, 3. The 2LL makes the products 64 bits wide, so large sizes do
    // not overflow.
    for (int column = firstColumn; column < lastColumn; ++column)
        columns.push_back(sourceX + static_cast<int>((2LL * column + 1) * sourceWidth /
                                                     (2LL * destination.Width)));
    for (int row = firstRow; row < lastRow; ++row) {
        const int sy =
            sourceY + static_cast<int>((2LL * row + 1) * sourceHeight / (2LL * destination.Height));
        // The source rectangle may reach beyond the frame; destination pixels without a source
        // pixel leave the target as it was.
        if (sy < 0 || sy >= frame->Height())
            continue;
        const std::uint32_t* in = frame->Row(sy);
        std::uint32_t* out = target.Row(destination.Y + row);
        for (int column = firstColumn; column < lastColumn; ++column) {
            // The list begins at firstColumn, hence the offset.
            const int sx = columns[column - firstColumn];
            if (sx < 0 || sx >= frame->Width())
                continue;
            std::uint32_t& pixel = out[destination.X + column];
            pixel = BlendOver(pixel, in[sx]);
        }
    }
    return m_status = Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
    if (!m_dc || !m_dc->Surface() || !text || !font || !brush || font->GetLastStatus() != Ok)
        return m_status = InvalidParameter;
    TextRenderer* renderer = GetTextRenderer();
    if (!renderer)
        return m_status = GenericError;
    // A negative length means the text ends at its NUL; otherwise exactly length units are taken.
    const std::size_t count = length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length);
    // Lines break at line feeds alone, with no wrapping at the layout's width; what runs over is
    // clipped. Starting with one line gives empty text an entry as well.
    std::vector<std::u16string> lines(1);
    for (char16_t unit : Utf16FromWide(std::wstring_view(text, count))) {
        if (unit == u'\r')
            continue;
        if (unit == u'\n')
            lines.emplace_back();
        else
            lines.back().push_back(unit);
    }
    const FontDescription& description = font->Description();
    std::vector<SIZE> extents;
    int total = 0;
    for (const auto& line : lines) {
        extents.push_back(renderer->MeasureLine(description, line));
        total += extents.back().cy;
    }
    const StringAlignment alignment = format ? format->GetAlignment() : StringAlignmentNear;
    const StringAlignment lineAlignment = format ? format->GetLineAlignment() : StringAlignmentNear;
    const int left = static_cast<int>(std::lround(layout.X));
    const int top = static_cast<int>(std::lround(layout.Y));
    const int width = static_cast<int>(std::lround(layout.Width));
    const int height = static_cast<int>(std::lround(layout.Height));
    RECT clip = m_dc->DrawableArea();
    if (width > 0) {
        clip.left = std::max<LONG>(clip.left, left);
        clip.right = std::min<LONG>(clip.right, left + width);
    }
    if (height > 0) {
        clip.top = std::max<LONG>(clip.top, top);
        clip.bottom = std::min<LONG>(clip.bottom, top + height);
    }
    // Text with no visible area is not an error.
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return m_status = Ok;
    // The vertical layout takes over here, once the clip is final. It measures again for itself,
    // since it places single characters and not whole lines.
    if (format && (format->GetFormatFlags() & StringFormatFlagsDirectionVertical) != 0)
        return m_status = DrawVertical(lines, description, clip, left, top, width, height,
                                       alignment, lineAlignment, brush->GetColor().ToCOLORREF());
    int y = top;
    // If total exceeds height, y lies above top and the clip cuts the text at both ends.
    if (lineAlignment == StringAlignmentCenter)
        y = top + (height - total) / 2;
    else if (lineAlignment == StringAlignmentFar)
        y = top + height - total;
    const COLORREF colour = brush->GetColor().ToCOLORREF();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x = left;
        if (alignment == StringAlignmentCenter)
            x = left + (width - extents[i].cx) / 2;
        else if (alignment == StringAlignmentFar)
            x = left + width - extents[i].cx;
        // Each line is kept to its own rows, while sideways only the common clip applies, so
        // glyphs may overhang their advance.
        RECT lineClip = clip;
        lineClip.top = std::max<LONG>(lineClip.top, y);
        lineClip.bottom = std::min<LONG>(lineClip.bottom, y + extents[i].cy);
        if (lineClip.top < lineClip.bottom && !lines[i].empty())
            renderer->DrawLine(*m_dc->Surface(), lineClip, description, lines[i], x, y, colour);
        // Empty and clipped lines are not drawn but still move y down.
        y += extents[i].cy;
    }
    return m_status = Ok;
}

// Sets each line as a column, one character below another, with the columns running left to right
// in line order. The alignments swap axes: alignment places the characters down the column,
// lineAlignment places the columns across. DrawString has already checked the context, the
// surface, the renderer and the clip, and it stores the returned status.
Status Graphics::DrawVertical(const std::vector<std::u16string>& lines, const FontDescription& font,
                              const RECT& clip, int left, int top, int width, int height,
                              StringAlignment alignment, StringAlignment lineAlignment,
                              COLORREF colour) {
    TextRenderer* renderer = GetTextRenderer();
    // A character is a code point: a surrogate pair stays together.
    auto characters = [](const std::u16string& line) {
        // The views point into the strings of lines, so the caller's vector has to stay unchanged
        // until drawing is done.
        std::vector<std::u16string_view> out;
        const std::u16string_view text(line);
        for (std::size_t at = 0; at < text.size();) {
            // Both halves are checked, so a lone surrogate becomes a character of its own and the
            // loop still advances.
            const bool pair = text[at] >= 0xD800 && text[at] < 0xDC00 && at + 1 < text.size() &&
                              text[at + 1] >= 0xDC00 && text[at + 1] < 0xE000;
            const std::size_t size = pair ? 2 : 1;
            out.push_back(text.substr(at, size));
            at += size;
        }
        return out;
    };
    // A column is as wide as its widest character and as high as all of them together. The extents
    // are kept so that drawing need not measure again.
    struct Column {
        std::vector<std::u16string_view> characters;
        std::vector<SIZE> extents;
        int width = 0;
        int height = 0;
    };
    std::vector<Column> columns;
    int total = 0;
    for (const auto& line : lines) {
        Column column;
        column.characters = characters(line);
        for (auto character : column.characters) {
            column.extents.push_back(renderer->MeasureLine(font, character));
            column.width = std::max<int>(column.width, column.extents.back().cx);
            column.height += column.extents.back().cy;
        }
        // An empty line still takes a column as wide as the font's line is high.
        if (column.characters.empty())
            column.width = renderer->MeasureLine(font, u"").cy;
        total += column.width;
        columns.push_back(std::move(column));
    }
    int x = left;
    // Here total is the sum of the column widths, so it is set against width and not height.
    if (lineAlignment == StringAlignmentCenter)
        x = left + (width - total) / 2;
    else if (lineAlignment == StringAlignmentFar)
        x = left + width - total;
    for (const Column& column : columns) {
        int y = top;
        if (alignment == StringAlignmentCenter)
            y = top + (height - column.height) / 2;
        else if (alignment == StringAlignmentFar)
            y = top + height - column.height;
        for (std::size_t i = 0; i < column.characters.size(); ++i) {
            const SIZE extent = column.extents[i];
            // A character is bounded by its column and its own height, so overhang cannot reach a
            // neighbour. Within the column it is centred: one 8 wide in a column of 16 starts 4
            // further right.
            RECT cell = clip;
            cell.left = std::max<LONG>(cell.left, x);
            cell.right = std::min<LONG>(cell.right, x + column.width);
            cell.top = std::max<LONG>(cell.top, y);
            cell.bottom = std::min<LONG>(cell.bottom, y + extent.cy);
            if (cell.left < cell.right && cell.top < cell.bottom)
                renderer->DrawLine(*m_dc->Surface(), cell, font, column.characters[i],
                                   x + (column.width - extent.cx) / 2, y, colour);
            // Advances for clipped characters too, so the visible ones keep their places.
            y += extent.cy;
        }
        x += column.width;
    }
    return Ok;
}

// Blends a square as wide as the pen around one point, testing each pixel against the drawable
// area. The caller must have checked the context and its surface.
void Graphics::Plot(int x, int y, const Color& colour, int width) {
    PixelSurface& target = *m_dc->Surface();
    const RECT area = m_dc->DrawableArea();
    const std::uint32_t source = Premultiplied(colour);
    // For width 3 the square runs from x-1 to x+1, for width 2 from x to x+1.
    const int before = (width - 1) / 2;
    for (int row = y - before; row < y - before + width; ++row)
        for (int column = x - before; column < x - before + width; ++column)
            if (Inside(area, column, row))
                target.At(column, row) = BlendOver(target.At(column, row), source);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    if (!m_dc || !m_dc->Surface() || !pen)
        return m_status = InvalidParameter;
    // Rounding can give 0 for a thin pen, which would plot nothing, so the width is at least 1:
    // 0.3 gives 1 and 2.5 gives 3.
    const int width = std::max(1, static_cast<int>(std::lround(pen->GetWidth())));
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1, y = y1;
    // Both ends are plotted, unlike CDC::LineTo with a thin pen, so a line of zero length still
    // leaves a dot. From (0,0) to (1,2) error starts at -1 and the points are (0,0), (1,1), (1,2).
    while (true) {
        Plot(x, y, pen->GetColor(), width);
        if (x == x2 && y == y2)
            break;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    return m_status = Ok;
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
    // The context is not tested here: the first DrawLine does that, and its failure ends the call
    // with its status.
    if (!pen || width < 0 || height < 0)
        return m_status = InvalidParameter;
    // Corners are shared by two sides; drawing them twice would double a translucent colour.
    if (DrawLine(pen, x, y, x + width, y) != Ok)
        return m_status;
    // The far sides are inclusive: width 10 at x 0 touches columns 0 to 10. Height 0 leaves a
    // single row, height 1 gives two rows with nothing between them, and from 2 on the sides run
    // from y+1 to y+height-1.
    if (height > 0) {
        DrawLine(pen, x, y + height, x + width, y + height);
        if (height > 1) {
            DrawLine(pen, x, y + 1, x, y + height - 1);
            DrawLine(pen, x + width, y + 1, x + width, y + height - 1);
        }
    }
    return m_status = Ok;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
    if (!m_dc || !m_dc->Surface() || !brush)
        return m_status = InvalidParameter;
    PixelSurface& target = *m_dc->Surface();
    const RECT area = m_dc->DrawableArea();
    const std::uint32_t source = Premultiplied(brush->GetColor());
    // The far edges are exclusive here, so the same numbers fill one column and one row less than
    // DrawRectangle spans. Zero or negative sizes run no pass of the loop and still return Ok.
    for (int row = std::max<int>(y, area.top); row < std::min<int>(y + height, area.bottom); ++row)
        for (int column = std::max<int>(x, area.left);
             column < std::min<int>(x + width, area.right); ++column)
            target.At(column, row) = BlendOver(target.At(column, row), source);
    return m_status = Ok;
}

} // namespace Gdiplus
