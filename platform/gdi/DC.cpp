#include "platform/gdi/DC.h"

#include "platform/base/WideText.h"
#include "platform/gdi/WindowDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A monochrome target keeps white for colours at least half bright and black for the rest.
std::uint32_t MonochromeFromColour(COLORREF colour) {
    const int brightness = GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11;
    return brightness >= 12750 ? 0xFFFFFFu : 0u;
}

RECT Normalised(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

RECT Intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

void Release(HGDIOBJ object) {
    if (!object)
        return;
    --object->selections;
    if (object->selections == 0 && object->deletePending)
        delete object;
}

// Windows get their device contexts from this layer as soon as anything in the program draws.
[[maybe_unused]] const bool windowContextsInstalled = InstallWindowDeviceContexts();

} // namespace

CDC::CDC() {
    m_pen = GetStockObject(BLACK_PEN);
    m_brush = GetStockObject(WHITE_BRUSH);
    m_font = GetStockObject(SYSTEM_FONT);
}

CDC::~CDC() {
    ReleaseObjects();
}

void CDC::ReleaseObjects() {
    if (m_bitmap && m_bitmap != m_defaultBitmap)
        Release(m_bitmap);
    m_bitmap = nullptr;
    if (m_defaultBitmap) {
        delete m_defaultBitmap;
        m_defaultBitmap = nullptr;
    }
    Release(m_pen);
    Release(m_brush);
    Release(m_font);
    m_pen = GetStockObject(BLACK_PEN);
    m_brush = GetStockObject(WHITE_BRUSH);
    m_font = GetStockObject(SYSTEM_FONT);
    m_target.reset();
    m_memory = false;
    m_hDC = nullptr;
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_hDC)
        return FALSE;
    m_defaultBitmap = new GdiBitmapObject;
    m_defaultBitmap->stock = true;
    m_defaultBitmap->surface = std::make_shared<PixelSurface>(1, 1, PixelFormat::Monochrome);
    m_bitmap = m_defaultBitmap;
    m_target = m_defaultBitmap->surface;
    m_memory = true;
    m_hDC = this;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    ReleaseObjects();
    return TRUE;
}

void CDC::AttachSurface(std::shared_ptr<PixelSurface> surface, const RECT* clip) {
    if (m_memory)
        ReleaseObjects();
    m_target = std::move(surface);
    m_hDC = m_target ? this : nullptr;
    m_hasClip = clip != nullptr;
    if (clip)
        m_clip = *clip;
}

RECT CDC::DrawableArea() const {
    if (!m_target)
        return RECT{0, 0, 0, 0};
    const RECT whole{0, 0, m_target->Width(), m_target->Height()};
    return m_hasClip ? Intersection(whole, m_clip) : whole;
}

void CDC::Select(HGDIOBJ& slot, HGDIOBJ object) {
    ++object->selections;
    Release(slot);
    slot = object;
}

HGDIOBJ CDC::SelectHandle(HGDIOBJ object) {
    if (!object)
        return nullptr;
    if (auto* bitmap = dynamic_cast<GdiBitmapObject*>(object)) {
        if (!m_memory || !bitmap->surface || (bitmap->selections > 0 && bitmap != m_bitmap))
            return nullptr;
        HGDIOBJ previous = m_bitmap;
        if (bitmap == m_bitmap)
            return previous;
        const bool previousSurvives =
            previous == m_defaultBitmap || previous->selections > 1 || !previous->deletePending;
        if (bitmap != m_defaultBitmap)
            ++bitmap->selections;
        if (previous != m_defaultBitmap)
            Release(previous);
        m_bitmap = bitmap;
        m_target = bitmap->surface;
        return previousSurvives ? previous : nullptr;
    }
    HGDIOBJ* slot = dynamic_cast<GdiPenObject*>(object)     ? &m_pen
                    : dynamic_cast<GdiBrushObject*>(object) ? &m_brush
                    : dynamic_cast<GdiFontObject*>(object)  ? &m_font
                                                            : nullptr;
    if (!slot)
        return nullptr;
    HGDIOBJ previous = *slot;
    if (previous == object)
        return previous;
    // The previous object may be deleted by the release; its handle is only handed back when it
    // still exists.
    const bool previousSurvives =
        previous->stock || previous->selections > 1 || !previous->deletePending;
    Select(*slot, object);
    return previousSurvives ? previous : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap)
        return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(SelectHandle(bitmap->m_hObject)));
}
CPen* CDC::SelectObject(CPen* pen) {
    if (!pen)
        return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(SelectHandle(pen->m_hObject)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush)
        return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectHandle(brush->m_hObject)));
}
CFont* CDC::SelectObject(CFont* font) {
    if (!font)
        return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(SelectHandle(font->m_hObject)));
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ previous = SelectHandle(GetStockObject(index));
    if (auto* pen = dynamic_cast<GdiPenObject*>(previous))
        return CPen::FromHandle(pen);
    if (auto* brush = dynamic_cast<GdiBrushObject*>(previous))
        return CBrush::FromHandle(brush);
    if (auto* font = dynamic_cast<GdiFontObject*>(previous))
        return CFont::FromHandle(font);
    return nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(m_bitmap));
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    return std::exchange(m_textColour, colour & 0xFFFFFF);
}
COLORREF CDC::SetBkColor(COLORREF colour) {
    return std::exchange(m_backgroundColour, colour & 0xFFFFFF);
}
int CDC::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_backgroundMode, mode);
}
int CDC::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_stretchMode, mode);
}

std::uint32_t CDC::StorablePixel(COLORREF colour) const {
    if (m_target && m_target->Format() == PixelFormat::Monochrome)
        return MonochromeFromColour(colour);
    return PixelFromColour(colour) | 0xFF000000u;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                 DWORD rop) {
    return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    if (!m_target || !source || !source->m_target)
        return FALSE;
    if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT)
        return FALSE;
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;

    PixelSurface& target = *m_target;
    // Copying within one surface reads from a snapshot, so overlapping areas come out whole.
    PixelSurface snapshot;
    const PixelSurface* from = source->m_target.get();
    if (from == &target) {
        snapshot = target;
        from = &snapshot;
    }
    const PixelFormat sourceFormat = from->Format();
    const PixelFormat targetFormat = target.Format();
    const std::uint32_t sourceKey = PixelFromColour(source->m_backgroundColour);
    const std::uint32_t oneAs = StorablePixel(m_backgroundColour);
    const std::uint32_t zeroAs = StorablePixel(m_textColour);
    const std::uint32_t alphaBits = targetFormat == PixelFormat::Monochrome ? 0u : 0xFF000000u;
    auto convert = [&](std::uint32_t pixel) -> std::uint32_t {
        pixel = RgbBits(pixel);
        if (targetFormat == PixelFormat::Monochrome) {
            if (sourceFormat == PixelFormat::Monochrome)
                return pixel;
            return pixel == sourceKey ? 0xFFFFFFu : 0u;
        }
        if (sourceFormat == PixelFormat::Monochrome)
            return pixel ? oneAs : zeroAs;
        return pixel | alphaBits;
    };
    auto combine = [&](std::uint32_t destination, std::uint32_t value) -> std::uint32_t {
        switch (rop) {
        case SRCAND:
            return (destination & value) | alphaBits;
        case SRCPAINT:
            return (destination | value) | alphaBits;
        default:
            return value;
        }
    };

    const RECT area = DrawableArea();
    const int firstRow = std::max<int>(0, area.top - y);
    const int lastRow = std::min<int>(height, area.bottom - y);
    const int firstColumn = std::max<int>(0, area.left - x);
    const int lastColumn = std::min<int>(width, area.right - x);
    if (firstRow >= lastRow || firstColumn >= lastColumn)
        return TRUE;

    if (width == sourceWidth && height == sourceHeight) {
        // Colour onto colour needs no conversion: whole rows in a loop the compiler vectorises.
        const bool plain =
            sourceFormat != PixelFormat::Monochrome && targetFormat != PixelFormat::Monochrome;
        const int columnBegin = std::max(firstColumn, -sourceX);
        const int columnEnd = std::min(lastColumn, from->Width() - sourceX);
        if (plain && columnBegin < columnEnd) {
            for (int row = firstRow; row < lastRow; ++row) {
                const int sy = sourceY + row;
                if (sy < 0 || sy >= from->Height())
                    continue;
                std::uint32_t* out = target.Row(y + row) + x;
                const std::uint32_t* in = from->Row(sy) + sourceX;
                if (rop == SRCCOPY) {
                    for (int column = columnBegin; column < columnEnd; ++column)
                        out[column] = in[column] | 0xFF000000u;
                } else if (rop == SRCAND) {
                    for (int column = columnBegin; column < columnEnd; ++column)
                        out[column] = (out[column] & in[column]) | 0xFF000000u;
                } else {
                    for (int column = columnBegin; column < columnEnd; ++column)
                        out[column] = out[column] | in[column] | 0xFF000000u;
                }
            }
            return TRUE;
        }
        for (int row = firstRow; row < lastRow; ++row) {
            const int sy = sourceY + row;
            if (sy < 0 || sy >= from->Height())
                continue;
            std::uint32_t* out = target.Row(y + row);
            const std::uint32_t* in = from->Row(sy);
            for (int column = firstColumn; column < lastColumn; ++column) {
                const int sx = sourceX + column;
                if (sx < 0 || sx >= from->Width())
                    continue;
                std::uint32_t& destination = out[x + column];
                destination = combine(destination, convert(in[sx]));
            }
        }
        return TRUE;
    }

    // Shrinking in BLACKONWHITE or WHITEONBLACK folds the skipped source pixels into the kept
    // one; COLORONCOLOR and HALFTONE keep the first of each span.
    const bool folding = m_stretchMode == BLACKONWHITE || m_stretchMode == WHITEONBLACK;
    const bool foldWithAnd = m_stretchMode == BLACKONWHITE;
    auto span = [](int index, int size, int sourceSize, int& begin, int& end) {
        begin = static_cast<int>(static_cast<long long>(index) * sourceSize / size);
        end = static_cast<int>(static_cast<long long>(index + 1) * sourceSize / size);
        if (end <= begin)
            end = begin + 1;
    };
    for (int row = firstRow; row < lastRow; ++row) {
        int rowBegin, rowEnd;
        span(row, height, sourceHeight, rowBegin, rowEnd);
        if (!folding)
            rowEnd = rowBegin + 1;
        std::uint32_t* out = target.Row(y + row);
        for (int column = firstColumn; column < lastColumn; ++column) {
            int columnBegin, columnEnd;
            span(column, width, sourceWidth, columnBegin, columnEnd);
            if (!folding)
                columnEnd = columnBegin + 1;
            bool any = false;
            std::uint32_t folded = 0;
            for (int sy = sourceY + rowBegin; sy < sourceY + rowEnd; ++sy) {
                if (sy < 0 || sy >= from->Height())
                    continue;
                for (int sx = sourceX + columnBegin; sx < sourceX + columnEnd; ++sx) {
                    if (sx < 0 || sx >= from->Width())
                        continue;
                    const std::uint32_t value = RgbBits(from->At(sx, sy));
                    folded = !any ? value : foldWithAnd ? (folded & value) : (folded | value);
                    any = true;
                }
            }
            if (!any)
                continue;
            std::uint32_t& destination = out[x + column];
            destination = combine(destination, convert(folded));
        }
    }
    return TRUE;
}

void CDC::FillClipped(const RECT& rect, std::uint32_t pixel) {
    if (!m_target)
        return;
    const RECT clipped = Intersection(rect, DrawableArea());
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
    const bool monochrome = pattern.Format() == PixelFormat::Monochrome;
    const std::uint32_t oneAs = StorablePixel(m_backgroundColour);
    const std::uint32_t zeroAs = StorablePixel(m_textColour);
    const RECT clipped = Intersection(rect, DrawableArea());
    for (int row = clipped.top; row < clipped.bottom; ++row) {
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
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_position;
    m_position = CPoint(x, y);
    return previous;
}

void CDC::PlotPen(int x, int y) {
    auto* pen = static_cast<HPEN>(m_pen);
    const std::uint32_t pixel = StorablePixel(pen->colour);
    if (pen->width <= 1) {
        const RECT area = DrawableArea();
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
            m_target->At(x, y) = pixel;
        return;
    }
    const int before = (pen->width - 1) / 2;
    FillClipped(RECT{x - before, y - before, x - before + pen->width, y - before + pen->width},
                pixel);
}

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
        FillWithBrush(RECT{rect.left, rect.top, rect.right - 1, rect.bottom - 1},
                      static_cast<HBRUSH>(m_brush));
        return TRUE;
    }
    FillWithBrush(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1},
                  static_cast<HBRUSH>(m_brush));
    if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1)
        return TRUE;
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
            const double centre = row + 0.5;
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                const POINT& a = points[i];
                const POINT& b = points[(i + 1) % count];
                if ((a.y <= centre && b.y > centre) || (b.y <= centre && a.y > centre))
                    crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / double(b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
                const int to = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
                FillWithBrush(RECT{from, row, to, row + 1}, brush);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        DrawPenLine(a.x, a.y, b.x, b.y, false);
    }
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
    return m_target ? m_target->ColourAt(x, y) : CLR_INVALID;
}

namespace {

std::vector<std::u16string> SplitLines(const std::u16string& text, bool singleLine) {
    std::vector<std::u16string> lines(1);
    for (char16_t unit : text) {
        if (unit == u'\r')
            continue;
        if (unit == u'\n') {
            if (singleLine)
                lines.back().push_back(u' ');
            else
                lines.emplace_back();
            continue;
        }
        lines.back().push_back(unit);
    }
    return lines;
}

// count bytes, cut at a NUL within them; count -1: up to the NUL. Never reads past count.
std::string_view Counted(LPCSTR text, int count) {
    if (!text)
        return {};
    if (count < 0)
        return std::string_view(text);
    const void* end = std::memchr(text, '\0', static_cast<std::size_t>(count));
    return std::string_view(text, end ? static_cast<const char*>(end) - text
                                      : static_cast<std::size_t>(count));
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) {
    RECT rect{x, y, x, y};
    const std::string_view bytes = Counted(text, count);
    TextRenderer* renderer = GetTextRenderer();
    if (!m_target || !renderer)
        return FALSE;
    const FontDescription& font = static_cast<HFONT>(m_font)->description;
    const std::u16string line = Utf16FromGbk(bytes);
    const SIZE extent = renderer->MeasureLine(font, line);
    rect.right = x + extent.cx;
    rect.bottom = y + extent.cy;
    if (m_backgroundMode == OPAQUE)
        FillClipped(rect, StorablePixel(m_backgroundColour));
    const RECT clip = Intersection(RECT{x - extent.cy, y, x + extent.cx + extent.cy, y + extent.cy},
                                   DrawableArea());
    if (!IsEmpty(clip))
        renderer->DrawLine(*m_target, clip, font, line, x, y, m_textColour);
    return TRUE;
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
    TextRenderer* renderer = GetTextRenderer();
    if (!m_target || !renderer || !rect)
        return 0;
    const FontDescription& font = static_cast<HFONT>(m_font)->description;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const std::vector<std::u16string> lines =
        SplitLines(Utf16FromGbk(Counted(text, count)), singleLine);
    std::vector<SIZE> extents;
    int total = 0;
    for (const auto& line : lines) {
        extents.push_back(renderer->MeasureLine(font, line));
        total += extents.back().cy;
    }
    int y = rect->top;
    if (singleLine && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - total) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        y = rect->bottom - total;
    RECT clip = (format & DT_NOCLIP) ? RECT{-32768, -32768, 32767, 32767} : *rect;
    clip = Intersection(clip, DrawableArea());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SIZE extent = extents[i];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - extent.cx) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - extent.cx;
        RECT cell{x, y, x + extent.cx, y + extent.cy};
        RECT visible{std::max(cell.left, clip.left), std::max(cell.top, clip.top),
                     std::min(cell.right, clip.right), std::min(cell.bottom, clip.bottom)};
        if (m_backgroundMode == OPAQUE)
            FillClipped(visible, StorablePixel(m_backgroundColour));
        // Glyphs may overhang their advance a little; the clip, not the cell, bounds them.
        RECT glyphClip{std::max<LONG>(clip.left, x - extent.cy), std::max(clip.top, cell.top),
                       std::min<LONG>(clip.right, cell.right + extent.cy),
                       std::min(clip.bottom, cell.bottom)};
        if (glyphClip.left < glyphClip.right && glyphClip.top < glyphClip.bottom)
            renderer->DrawLine(*m_target, glyphClip, font, lines[i], x, y, m_textColour);
        y += extent.cy;
    }
    return total;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return DrawIconEx(this, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    return dc ? CDC::FromHandle(dc)->SelectHandle(object) : nullptr;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
    if (!destination)
        return FALSE;
    return CDC::FromHandle(destination)
        ->BitBlt(x, y, width, height, CDC::FromHandle(source), sourceX, sourceY, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    if (!destination)
        return FALSE;
    return CDC::FromHandle(destination)
        ->StretchBlt(x, y, width, height, CDC::FromHandle(source), sourceX, sourceY, sourceWidth,
                     sourceHeight, rop);
}

int SetStretchBltMode(HDC dc, int mode) {
    return dc ? CDC::FromHandle(dc)->SetStretchBltMode(mode) : 0;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
    if (!dc || !icon || icon->images.empty())
        return FALSE;
    CDC* context = CDC::FromHandle(dc);
    PixelSurface* target = context->Surface();
    if (!target)
        return FALSE;
    const RECT area = context->DrawableArea();
    if (width <= 0)
        width = 32;
    if (height <= 0)
        height = 32;
    const PixelSurface* best = &icon->images.front();
    for (const PixelSurface& image : icon->images) {
        const int distance = std::abs(image.Width() - width) + std::abs(image.Height() - height);
        if (distance < std::abs(best->Width() - width) + std::abs(best->Height() - height))
            best = &image;
    }
    for (int row = std::max<int>(0, area.top - y); row < height && y + row < area.bottom; ++row) {
        const int sy = static_cast<int>(static_cast<long long>(row) * best->Height() / height);
        for (int column = std::max<int>(0, area.left - x);
             column < width && x + column < area.right; ++column) {
            const int sx = static_cast<int>(static_cast<long long>(column) * best->Width() / width);
            std::uint32_t source = best->At(sx, sy);
            if (best->Format() != PixelFormat::Alpha)
                source |= 0xFF000000u;
            std::uint32_t& destination = target->At(x + column, y + row);
            destination = BlendOver(destination, source);
        }
    }
    return TRUE;
}
