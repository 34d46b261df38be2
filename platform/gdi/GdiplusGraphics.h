#pragma once
// Gdiplus::Graphics and its tools (Pen, SolidBrush, Font, StringFormat): drawing onto what a
// device context draws on, inside the context's drawable area.
//
// Pictures are drawn with their alpha (source over), scaled by nearest pixel centre. Lines and
// rectangle frames are not antialiased and include their end points, as GDI+ draws them by
// default: DrawRectangle(x, y, w, h) covers x..x+w and y..y+h. FillRectangle covers w x h pixels.
// Text lines break at '\n' (no word wrap), are aligned per StringFormat within the layout
// rectangle and clipped to it (a width or height of 0 does not clip on that axis). With
// StringFormatFlagsDirectionVertical each line is a column of upright characters, top to bottom.

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiplusImage.h"

#include <string>
#include <vector>

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush() = default;
    Color GetColor() const { return m_colour; }

protected:
    explicit Brush(Color colour) : m_colour(colour) {}
    Color m_colour;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& colour) : Brush(colour) {}
    void SetColor(const Color& colour) { m_colour = colour; }
};

class Pen {
public:
    explicit Pen(const Color& colour, REAL width = 1.0f) : m_colour(colour), m_width(width) {}
    Color GetColor() const { return m_colour; }
    REAL GetWidth() const { return m_width; }

private:
    Color m_colour;
    REAL m_width;
};

class Font {
public:
    // The family is looked up when text is drawn (fontconfig substitutes a missing one). Sizes in
    // points are taken at 96 pixels per inch.
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Status GetLastStatus() const { return m_status; }
    const FontDescription& Description() const { return m_description; }

private:
    FontDescription m_description;
    Status m_status = Ok;
};

class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0) : m_flags(formatFlags) {}
    Status SetFormatFlags(INT flags) {
        m_flags = flags;
        return Ok;
    }
    INT GetFormatFlags() const { return m_flags; }
    Status SetAlignment(StringAlignment alignment) {
        m_alignment = alignment;
        return Ok;
    }
    Status SetLineAlignment(StringAlignment alignment) {
        m_lineAlignment = alignment;
        return Ok;
    }
    StringAlignment GetAlignment() const { return m_alignment; }
    StringAlignment GetLineAlignment() const { return m_lineAlignment; }

private:
    StringAlignment m_alignment = StringAlignmentNear;
    StringAlignment m_lineAlignment = StringAlignmentNear;
    INT m_flags = 0;
};

class Graphics {
public:
    // Draws on what the context draws on at the time of each call; a null context or one that
    // draws nowhere makes every call fail with InvalidParameter.
    explicit Graphics(HDC dc);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status GetLastStatus() const { return m_status; }

    // The whole active frame at its own size.
    Status DrawImage(Image* image, INT x, INT y);
    // The whole active frame scaled into width x height.
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const Rect& destination);
    // The source rectangle scaled into the destination; only UnitPixel is supported.
    Status DrawImage(Image* image, const Rect& destination, INT sourceX, INT sourceY,
                     INT sourceWidth, INT sourceHeight, Unit sourceUnit);
    // The source rectangle at its own size with its top left at x, y.
    Status DrawImage(Image* image, INT x, INT y, INT sourceX, INT sourceY, INT sourceWidth,
                     INT sourceHeight, Unit sourceUnit);

    // length -1: up to the terminating NUL. format nullptr: near, near.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                      const StringFormat* format, const Brush* brush);

    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawRectangle(const Pen* pen, const Rect& rect) {
        return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
    }
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, const Rect& rect) {
        return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
    }

private:
    void Plot(int x, int y, const Color& colour, int width);
    Status DrawVertical(const std::vector<std::u16string>& lines, const FontDescription& font,
                        const RECT& clip, int left, int top, int width, int height,
                        StringAlignment alignment, StringAlignment lineAlignment, COLORREF colour);

    CDC* m_dc;
    Status m_status = Ok;
};

} // namespace Gdiplus
