/*
 * Draws the context's filled rectangles, pen lines and polygons straight into the target surface.
 * Fills end in row writes limited to DrawableArea, and lines step through PlotPen, which applies
 * the same limit at each point. The shapes read the selected pen and brush, the text and
 * background colours and the current position from the context, so whatever was set earlier
 * decides what a call paints. Rectangles are half open: left and top are painted, right and bottom
 * are not.
 */
#include "platform/gdi/DC.h"

#include "platform/gdi/DCRects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using dc_rects::Intersection;
using dc_rects::Normalised;

void CDC::FillClipped(const RECT& rect, std::uint32_t pixel) {
    if (!m_target)
        return;
    const RECT clipped = Intersection(rect, DrawableArea());
    // A rectangle beside the clip gives an inverted intersection, which must fill nothing.
    if (dc_rects::IsEmpty(clipped))
        return;
    for (int row = clipped.top; row < clipped.bottom; ++row)
        std::fill(m_target->Row(row) + clipped.left, m_target->Row(row) + clipped.right, pixel);
}

void CDC::FillWithBrush(const RECT& rect, HBRUSH brush) {
    if (!m_target || !brush || brush->kind == BrushKind::Null)
        return;
    if (brush->kind == BrushKind::Solid) {
        FillClipped(rect, StorablePixel(brush->colour));
        return;
    }
    const PixelSurface& pattern = *brush->pattern;
    // In a monochrome pattern set pixels take the background colour and clear ones the text
    // colour. Both are read at fill time, so changing either changes what the same brush paints.
    const bool monochrome = pattern.Format() == PixelFormat::Monochrome;
    const std::uint32_t oneAs = StorablePixel(m_backgroundColour);
    const std::uint32_t zeroAs = StorablePixel(m_textColour);
    const RECT clipped = Intersection(rect, DrawableArea());
    for (int row = clipped.top; row < clipped.bottom; ++row) {
        // The tile is indexed by surface coordinates, not from the rectangle's corner, so
        // neighbouring fills join without a seam: with a pattern 8 wide, column 10 reads tile
        // column 2 whatever rect.left is.
        const std::uint32_t* tile = pattern.Row(row % pattern.Height());
        std::uint32_t* out = m_target->Row(row);
        for (int column = clipped.left; column < clipped.right; ++column) {
            const std::uint32_t value = RgbBits(tile[column % pattern.Width()]);
            out[column] =
                monochrome ? (value ? oneAs : zeroAs) : StorablePixel(ColourFromPixel(value));
        }
    }
}

int CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (!rect || !brush || !m_target)
        return 0;
    FillWithBrush(*rect, static_cast<HBRUSH>(brush->m_hObject));
    return 1;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
    if (!rect)
        return;
    // The background colour stays changed after the call, so later opaque text and monochrome
    // patterns use it too.
    SetBkColor(colour);
    FillClipped(Normalised(rect->left, rect->top, rect->right, rect->bottom),
                StorablePixel(colour));
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    const RECT rect = Normalised(x, y, x + width, y + height);
    FillSolidRect(&rect, colour);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (!rect)
        return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left sides stop one pixel short, which leaves the top right and bottom left
    // corners to bottomRight.
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    // A width of -1 reaches back from the exclusive edge: with x 10 and width 20 the edges are 30
    // and 29, which Normalised has to put in order to give column 29.
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_position;
    m_position = CPoint(x, y);
    return previous;
}

// Stamps the pen at one point. It relies on DrawPenLine having ruled out a missing surface and the
// null pen.
void CDC::PlotPen(int x, int y) {
    auto* pen = static_cast<HPEN>(m_pen);
    const std::uint32_t pixel = StorablePixel(pen->colour);
    if (pen->width <= 1) {
        const RECT area = DrawableArea();
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
            m_target->At(x, y) = pixel;
        return;
    }
    // The square is centred for odd widths and leans right and down for even ones: width 3 covers
    // x-1 to x+1, width 4 covers x-1 to x+2.
    const int before = (pen->width - 1) / 2;
    FillClipped(RECT{x - before, y - before, x - before + pen->width, y - before + pen->width},
                pixel);
}

// Steps from start to end with an integer error term, in any direction. For (0,0) to (3,1) error
// starts at 2 and the points are (0,0), (1,0), (2,1), then the end (3,1), which is plotted only
// with includeEnd. A thin line of zero length without includeEnd therefore paints nothing.
void CDC::DrawPenLine(int x0, int y0, int x1, int y1, bool includeEnd) {
    auto* pen = static_cast<HPEN>(m_pen);
    if (!m_target || pen->style == PS_NULL)
        return;
    if (pen->width > 1)
        includeEnd = true;
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int x = x0;
    int y = y0;
    while (true) {
        const bool atEnd = x == x1 && y == y1;
        if (atEnd && !includeEnd)
            break;
        PlotPen(x, y);
        if (atEnd)
            break;
        // Both tests use the error from before either step, so one pass can move diagonally.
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
}

BOOL CDC::LineTo(int x, int y) {
    if (!m_target)
        return FALSE;
    // The end point is left out because a following LineTo starts there and paints it.
    DrawPenLine(m_position.x, m_position.y, x, y, false);
    m_position = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!m_target)
        return FALSE;
    const RECT rect = Normalised(left, top, right, bottom);
    auto* pen = static_cast<HPEN>(m_pen);
    if (pen->style == PS_NULL) {
        // Without an outline the last row and column are still left out: 0, 0, 10, 10 fills 0 to 8
        // each way.
        FillWithBrush(RECT{rect.left, rect.top, rect.right - 1, rect.bottom - 1},
                      static_cast<HBRUSH>(m_brush));
        return TRUE;
    }
    // The fill comes before the outline because a wide pen also covers part of the interior, which
    // a later fill would erase.
    FillWithBrush(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1},
                  static_cast<HBRUSH>(m_brush));
    if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1)
        return TRUE;
    // DrawPenLine takes inclusive ends while right and bottom are exclusive: for 0 to 10 the far
    // side lies on 9.
    const int r = rect.right - 1;
    const int b = rect.bottom - 1;
    DrawPenLine(rect.left, rect.top, r, rect.top, true);
    DrawPenLine(r, rect.top, r, b, true);
    DrawPenLine(r, b, rect.left, b, true);
    DrawPenLine(rect.left, b, rect.left, rect.top, true);
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect) {
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!m_target || !points || count < 2)
        return FALSE;
    auto* brush = static_cast<HBRUSH>(m_brush);
    if (brush->kind != BrushKind::Null && count >= 3) {
        LONG minimumY = points[0].y, maximumY = points[0].y;
        for (int i = 1; i < count; ++i) {
            minimumY = std::min(minimumY, points[i].y);
            maximumY = std::max(maximumY, points[i].y);
        }
        minimumY = std::max<LONG>(minimumY, DrawableArea().top);
        maximumY = std::min<LONG>(maximumY, DrawableArea().bottom);
        std::vector<double> crossings;
        for (int row = minimumY; row < maximumY; ++row) {
            // Rows are sampled at their centre, and as vertices have whole coordinates none lies
            // on a sample line. A horizontal edge thus gives no crossing, which also keeps b.y -
            // a.y from being zero in the division.
            const double centre = row + 0.5;
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                const POINT& a = points[i];
                const POINT& b = points[(i + 1) % count];
                if ((a.y <= centre && b.y > centre) || (b.y <= centre && a.y > centre))
                    crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / double(b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings pair up as entry and exit, so where the outline overlaps itself,
            // parts with an even number of crossings to their left stay unfilled.
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // A column is taken when its centre lies from the first crossing up to, but not
                // at, the second: 2.3 and 5.7 give from 2 and to 6, so columns 2 to 5. Shapes
                // sharing an edge therefore do not overlap in their fills.
                const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
                const int to = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
                FillWithBrush(RECT{from, row, to, row + 1}, brush);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        // The modulo closes the outline. Each edge omits its end because the next one starts
        // there.
        const POINT& b = points[(i + 1) % count];
        DrawPenLine(a.x, a.y, b.x, b.y, false);
    }
    return TRUE;
}
