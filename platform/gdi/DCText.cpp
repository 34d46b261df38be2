#include "platform/gdi/DC.h"

#include "platform/base/WideText.h"
#include "platform/gdi/DCRects.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

using dc_rects::Intersection;
using dc_rects::IsEmpty;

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
