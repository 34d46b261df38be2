/*
 * Lays out and draws text given as GBK bytes. The bytes are cut to their count and converted to
 * UTF-16; DrawText then splits them into lines and can wrap these by measured width, while TextOut
 * treats its text as one line. The same renderer and font description measure and draw, so
 * positions are worked out from the extents before any glyph is painted. An opaque background is
 * filled before the glyphs of its line go on top. Without a target surface or a renderer nothing
 * is drawn and the result is 0.
 */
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

// The result has at least one line, even for empty text, so the layout still has something to
// measure. A carriage return vanishes, which makes CR LF one break, while a lone one breaks
// nothing.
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

bool IsBlank(char16_t unit) {
    // U+3000, the ideographic space, would also pass BreaksAnywhere, so BreakUnits has to test for
    // blanks first.
    return unit == u' ' || unit == u'\t' || unit == u'\x3000';
}

// Scripts written without blanks between words may break before any of their characters.
bool BreaksAnywhere(char16_t unit) {
    // Surrogates are left out because BreakUnits would otherwise emit the two halves as separate
    // units. A pair joins the word around it instead.
    return unit >= 0x2E80 && !(unit >= 0xD800 && unit <= 0xDFFF);
}

// One unit of breaking: a run of blanks, a word, or one character of a script without blanks
// (a surrogate pair stays whole).
std::vector<std::u16string> BreakUnits(const std::u16string& line) {
    std::vector<std::u16string> units;
    for (std::size_t i = 0; i < line.size();) {
        // Starting one past i makes each pass consume something, so no unit is empty; WrapLine
        // relies on that when it reads unit[0]. Two letters, two blanks, U+4E2D and a letter give
        // four units.
        std::size_t end = i + 1;
        if (IsBlank(line[i])) {
            while (end < line.size() && IsBlank(line[end]))
                ++end;
        } else if (!BreaksAnywhere(line[i])) {
            while (end < line.size() && !IsBlank(line[end]) && !BreaksAnywhere(line[end]))
                ++end;
        }
        units.push_back(line.substr(i, end - i));
        i = end;
    }
    return units;
}

std::u16string WithoutTrailingBlanks(std::u16string text) {
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

// Greedy filling of lines no wider than `width`.
std::vector<std::u16string> WrapLine(const std::u16string& line, int width, TextRenderer& renderer,
                                     const FontDescription& font) {
    auto fits = [&](const std::u16string& text) {
        // The whole candidate is measured anew, because the width of a joined text need not be the
        // sum of its parts.
        return renderer.MeasureLine(font, text).cx <= width;
    };
    std::vector<std::u16string> lines;
    std::u16string current;
    for (const std::u16string& unit : BreakUnits(line)) {
        // Blanks never cause a break: they are dropped at the start of a line and otherwise kept,
        // even past the width, until trimmed. If five characters fit, abc, three blanks and de
        // give the lines abc and de.
        if (IsBlank(unit[0])) {
            if (!current.empty())
                current += unit;
            continue;
        }
        if (fits(current + unit)) {
            current += unit;
            continue;
        }
        if (!WithoutTrailingBlanks(current).empty())
            lines.push_back(WithoutTrailingBlanks(current));
        current.clear();
        if (fits(unit)) {
            current = unit;
            continue;
        }
        // A word wider than the line: broken between its characters.
        for (std::size_t i = 0; i < unit.size();) {
            const std::size_t length =
                (unit[i] >= 0xD800 && unit[i] <= 0xDBFF && i + 1 < unit.size()) ? 2 : 1;
            const std::u16string character = unit.substr(i, length);
            // A character wider than the line is accepted when current is empty, so the loop
            // advances even for a width of zero or less. What is left in current after the word
            // can still be joined by the next unit.
            if (!current.empty() && !fits(current + character)) {
                lines.push_back(current);
                current.clear();
            }
            current += character;
            i += length;
        }
    }
    // Pushed even when empty, so a blank line in the text keeps its place and height.
    lines.push_back(WithoutTrailingBlanks(current));
    return lines;
}

// count bytes, cut at a NUL within them; count -1: up to the NUL. Never reads past count.
std::string_view Counted(LPCSTR text, int count) {
    if (!text)
        return {};
    if (count < 0)
        return std::string_view(text);
    // The view refers to the caller's bytes and owns nothing, so it is good only as long as they
    // are. A count of 0 gives an empty view.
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
    // The clip is wider than the cell by one line height on each side, so overhanging glyphs are
    // not cut at the advance, while top and bottom stay strict.
    const RECT clip = Intersection(RECT{x - extent.cy, y, x + extent.cx + extent.cy, y + extent.cy},
                                   DrawableArea());
    if (!IsEmpty(clip))
        renderer->DrawLine(*m_target, clip, font, line, x, y, m_textColour);
    return TRUE;
}

// Returns the height of all lines together, including any that are clipped away, and leaves rect
// unchanged.
int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
    TextRenderer* renderer = GetTextRenderer();
    if (!m_target || !renderer || !rect)
        return 0;
    const FontDescription& font = static_cast<HFONT>(m_font)->description;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    std::vector<std::u16string> lines = SplitLines(Utf16FromGbk(Counted(text, count)), singleLine);
    if ((format & DT_WORDBREAK) != 0 && !singleLine) {
        std::vector<std::u16string> wrapped;
        for (const std::u16string& line : lines)
            for (std::u16string& part : WrapLine(line, rect->right - rect->left, *renderer, font))
                wrapped.push_back(std::move(part));
        lines = std::move(wrapped);
    }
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
    // Even with DT_NOCLIP the drawable area still bounds what is painted.
    clip = Intersection(clip, DrawableArea());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SIZE extent = extents[i];
        int x = rect->left;
        // Centring is tested first, so it wins if both flags are set.
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - extent.cx) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - extent.cx;
        RECT cell{x, y, x + extent.cx, y + extent.cy};
        // For a cell outside the clip this rectangle comes out inverted, and FillClipped then
        // paints nothing.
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
        // Lines that were clipped away still move y down, so the later ones keep their places.
        y += extent.cy;
    }
    return total;
}
