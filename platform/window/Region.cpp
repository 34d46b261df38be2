/*
 * Stores a set of pixels as bands of rows from top to bottom, each with sorted spans that do not
 * touch; right and bottom edges are exclusive. The row-by-row builders and Combine append the
 * spans of some rows, then call CloseBand, which drops empty rows and joins equal neighbours, and
 * finish with UpdateBounds. Each set of pixels thus has one form, on which comparison and lookup
 * rely. The HRGN functions wrap a region in a heap handle and check their arguments, and CRgn
 * holds one such handle and forwards to them.
 */
#include "platform/window/Region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Spans = std::vector<Region::Span>;

// Merges touching and overlapping spans of an unsorted list.
Spans Canonical(Spans spans) {
    // Once sorted by left edge, a span can only meet the last one in the result: 5-9, 1-3, 3-4
    // becomes 1-4, 5-9.
    std::sort(spans.begin(), spans.end(),
              [](const Region::Span& a, const Region::Span& b) { return a.left < b.left; });
    Spans result;
    for (const Region::Span& span : spans) {
        // Rounding to pixels can leave a span with no width.
        if (span.right <= span.left) {
            continue;
        }
        if (!result.empty() && span.left <= result.back().right) {
            // The larger right edge is kept, since a span may lie inside the one before: 1-9
            // followed by 2-4 stays 1-9.
            result.back().right = std::max(result.back().right, span.right);
        } else {
            result.push_back(span);
        }
    }
    return result;
}

// No mode keeps pixels outside both sets. CombineSpans therefore ends with its last span closed,
// and Combine may skip rows that neither region has. An unknown mode keeps nothing.
bool Keeps(int mode, bool inFirst, bool inSecond) {
    switch (mode) {
    case RGN_AND:
        return inFirst && inSecond;
    case RGN_OR:
        return inFirst || inSecond;
    case RGN_XOR:
        return inFirst != inSecond;
    case RGN_DIFF:
        return inFirst && !inSecond;
    default:
        return false;
    }
}

// Appends the boolean combination of two canonical span lists to out by walking their edges in
// order. Every edge at one x is taken before the result is looked at, so the result changes at
// most once per x and its spans never touch.
void CombineSpans(const Region::Span* a, size_t countA, const Region::Span* b, size_t countB,
                  int mode, Spans& out) {
    // Reads a span list as one run of edges: even indexes are left edges, odd ones right edges, so
    // each edge passed toggles between inside and outside.
    auto edge = [](const Region::Span* spans, size_t index) {
        return index % 2 == 0 ? spans[index / 2].left : spans[index / 2].right;
    };
    const size_t edgesA = 2 * countA;
    const size_t edgesB = 2 * countB;
    size_t ia = 0, ib = 0;
    bool inA = false, inB = false, inside = false;
    LONG start = 0;
    // For 0-10 and 5-15 with RGN_XOR, a span opens at 0, closes at 5 where both lists are inside,
    // opens again at 10 and closes at 15, giving 0-5 and 10-15.
    while (ia < edgesA || ib < edgesB) {
        LONG x = std::numeric_limits<LONG>::max();
        if (ia < edgesA) {
            x = edge(a, ia);
        }
        if (ib < edgesB) {
            x = std::min(x, edge(b, ib));
        }
        // For 0-5 and 5-9 with RGN_OR, the first list is left and the second entered at 5 before
        // Keeps is asked, so one span 0-9 comes out.
        if (ia < edgesA && edge(a, ia) == x) {
            inA = !inA;
            ++ia;
        }
        if (ib < edgesB && edge(b, ib) == x) {
            inB = !inB;
            ++ib;
        }
        const bool now = Keeps(mode, inA, inB);
        if (now && !inside) {
            start = x;
        } else if (!now && inside) {
            out.push_back({start, x});
        }
        inside = now;
    }
}

// The pixels whose centres lie in [from, to) on one axis.
std::pair<LONG, LONG> PixelsCovered(double from, double to) {
    // Pixel p has its centre at p + 0.5. From 1.5 to 3.4 this gives 1 and 3, so pixels 1 and 2.
    // Two intervals that share an end neither share a pixel nor lose one between them.
    return {static_cast<LONG>(std::ceil(from - 0.5)), static_cast<LONG>(std::ceil(to - 0.5))};
}

} // namespace

// Makes the spans appended since begin into the band for rows top up to, not including, bottom.
// Bands must be closed from top to bottom with their spans sorted and merged, because only the
// last band is looked at for joining.
void Region::CloseBand(LONG top, LONG bottom, size_t begin) {
    const size_t end = m_spans.size();
    // Without rows or spans there is no band, and the appended spans are taken off again.
    if (begin == end || bottom <= top) {
        m_spans.resize(begin);
        return;
    }
    // If the band directly above has the same spans, it grows downwards and the new copy is
    // dropped. Without this, one shape could be stored in several ways and operator== would tell
    // them apart.
    if (!m_bands.empty()) {
        Band& above = m_bands.back();
        if (above.bottom == top && above.end - above.begin == end - begin &&
            std::equal(m_spans.begin() + static_cast<long>(above.begin),
                       m_spans.begin() + static_cast<long>(above.end),
                       m_spans.begin() + static_cast<long>(begin))) {
            above.bottom = bottom;
            m_spans.resize(begin);
            return;
        }
    }
    m_bands.push_back(Band{top, bottom, begin, end});
}

// To be called after the last CloseBand. The spans of a band are sorted, so its first left and
// last right edge are enough.
void Region::UpdateBounds() {
    if (m_bands.empty()) {
        m_spans.clear();
        m_left = m_right = 0;
        return;
    }
    m_left = std::numeric_limits<LONG>::max();
    m_right = std::numeric_limits<LONG>::min();
    for (const Band& band : m_bands) {
        m_left = std::min(m_left, m_spans[band.begin].left);
        m_right = std::max(m_right, m_spans[band.end - 1].right);
    }
}

// An empty or reversed rectangle gives the empty region. One band with one span is already in
// final form, so CloseBand and UpdateBounds are not needed.
Region Region::FromRect(const RECT& rect) {
    Region region;
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return region;
    }
    region.m_spans.push_back({rect.left, rect.right});
    region.m_bands.push_back(Band{rect.top, rect.bottom, 0, 1});
    region.m_left = rect.left;
    region.m_right = rect.right;
    return region;
}

Region Region::FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight) {
    Region region;
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return region;
    }
    // The ellipse sizes are full diameters. Each radius is held to half the rectangle, so opposite
    // corners cannot overlap, and a negative size gives square corners.
    const double rx = std::clamp(ellipseWidth / 2.0, 0.0, width / 2);
    const double ry = std::clamp(ellipseHeight / 2.0, 0.0, height / 2);
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const double centre = y + 0.5;
        // How far the row's centre lies inside a rounded corner's height; it stays 0 for the
        // straight rows between.
        double dy = 0;
        if (centre < rect.top + ry) {
            dy = rect.top + ry - centre;
        } else if (centre > rect.bottom - ry) {
            dy = centre - (rect.bottom - ry);
        }
        double inset = 0;
        if (ry > 0 && rx > 0 && dy > 0) {
            // With both radii 10, the top row has its centre 9.5 into the corner: t is 0.95, the
            // inset about 6.88, and the first pixel 7. The limit of 1 keeps rounding from putting
            // a negative number under the root.
            const double t = std::min(1.0, dy / ry);
            inset = rx - rx * std::sqrt(1.0 - t * t);
        }
        const auto [left, right] = PixelsCovered(rect.left + inset, rect.right - inset);
        const size_t begin = region.m_spans.size();
        // A row too narrow to hold a pixel centre adds no span, and CloseBand then leaves it out.
        if (right > left) {
            region.m_spans.push_back({left, right});
        }
        region.CloseBand(y, y + 1, begin);
    }
    region.UpdateBounds();
    return region;
}

// Finds, for each row, where the outline crosses the line through the pixel centres, sorts these
// crossings by x and fills the stretches between them that the fill mode counts as inside. The
// edge from the last point back to the first is implied.
Region Region::FromPolygon(const POINT* points, int count, int fillMode) {
    Region region;
    if (points == nullptr || count < 3 || (fillMode != WINDING && fillMode != ALTERNATE)) {
        return region;
    }
    LONG top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (LONG y = top; y < bottom; ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            // A horizontal edge crosses no centre line, and would divide by zero below.
            if (a.y == b.y) {
                continue;
            }
            const bool down = b.y > a.y;
            const double y0 = down ? a.y : b.y;
            const double y1 = down ? b.y : a.y;
            // Points are whole numbers and centres end in .5, so a row never passes through a
            // corner, and the closed outline crosses it an even number of times.
            if (centre < y0 || centre >= y1) {
                continue;
            }
            // On the edge from 0,0 to 4,8, row 2 has its centre at 2.5 and crosses at x = 1.25.
            const double x = a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        Spans spans;
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // WINDING adds up edge directions, ALTERNATE counts crossings. Inside the inner of two
            // nested squares drawn the same way round the sum is 2: filled with WINDING, a hole
            // with ALTERNATE.
            winding += fillMode == WINDING ? crossings[i].direction : 1;
            const bool filled = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            if (filled) {
                const auto [left, right] = PixelsCovered(crossings[i].x, crossings[i + 1].x);
                spans.push_back({left, right});
            }
        }
        const size_t begin = region.m_spans.size();
        // Neighbouring filled stretches share a crossing and so touch; they have to be merged
        // before CloseBand compares them with the band above.
        const Spans canonical = Canonical(std::move(spans));
        region.m_spans.insert(region.m_spans.end(), canonical.begin(), canonical.end());
        region.CloseBand(y, y + 1, begin);
    }
    region.UpdateBounds();
    return region;
}

Region Region::Combine(const Region& first, const Region& second, int mode) {
    Region result;
    result.m_bands.reserve(first.m_bands.size() + second.m_bands.size());
    result.m_spans.reserve(first.m_spans.size() + second.m_spans.size());
    // Sweep the rows at every band edge of either region; between two edges each region has one
    // span list (or none), so a stretch of rows is combined once.
    size_t ia = 0, ib = 0;
    const size_t countA = first.m_bands.size();
    const size_t countB = second.m_bands.size();
    LONG y = std::numeric_limits<LONG>::min();
    while (ia < countA || ib < countB) {
        constexpr LONG never = std::numeric_limits<LONG>::max();
        const Band* bandA = ia < countA ? &first.m_bands[ia] : nullptr;
        const Band* bandB = ib < countB ? &second.m_bands[ib] : nullptr;
        if ((bandA == nullptr || bandA->top > y) && (bandB == nullptr || bandB->top > y)) {
            // Rows in neither region: go on at the next band's top.
            y = std::min(bandA ? bandA->top : never, bandB ? bandB->top : never);
        }
        const bool inA = bandA != nullptr && bandA->top <= y;
        const bool inB = bandB != nullptr && bandB->top <= y;
        // The stretch ends at the nearest row where either span list changes: the bottom of a band
        // being swept, or the top of one still ahead. Rows 0-10 and 5-15 are swept as 0-5, 5-10
        // and 10-15.
        const LONG nextA = bandA == nullptr ? never : (inA ? bandA->bottom : bandA->top);
        const LONG nextB = bandB == nullptr ? never : (inB ? bandB->bottom : bandB->top);
        const LONG next = std::min(nextA, nextB);
        const size_t begin = result.m_spans.size();
        CombineSpans(inA ? &first.m_spans[bandA->begin] : nullptr,
                     inA ? bandA->end - bandA->begin : 0,
                     inB ? &second.m_spans[bandB->begin] : nullptr,
                     inB ? bandB->end - bandB->begin : 0, mode, result.m_spans);
        result.CloseBand(y, next, begin);
        y = next;
        // A band is left only once the sweep has reached its bottom; until then it takes part in
        // further stretches.
        if (inA && bandA->bottom == y) {
            ++ia;
        }
        if (inB && bandB->bottom == y) {
            ++ib;
        }
    }
    result.UpdateBounds();
    return result;
}

bool Region::Contains(int x, int y) const {
    if (IsEmpty() || x < m_left || x >= m_right) {
        return false;
    }
    // Finds the first band that ends below the row. The row may still lie in the gap above it:
    // with bands 0-5 and 10-15, row 7 finds the second and fails the test against its top.
    const auto band = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                       [](LONG row, const Band& b) { return row < b.bottom; });
    if (band == m_bands.end() || y < band->top) {
        return false;
    }
    for (size_t i = band->begin; i < band->end; ++i) {
        if (x >= m_spans[i].left && x < m_spans[i].right) {
            return true;
        }
    }
    return false;
}

// Bands are in order, so the first and last give the vertical limits, and only left and right need
// storing.
RECT Region::Bounds() const {
    if (IsEmpty()) {
        return RECT{};
    }
    return RECT{m_left, m_bands.front().top, m_right, m_bands.back().bottom};
}

// Everything moves by the same amount, so order and merging still hold and nothing is rebuilt. An
// empty region keeps its zero limits.
void Region::Offset(int dx, int dy) {
    if (IsEmpty()) {
        return;
    }
    m_left += dx;
    m_right += dx;
    for (Band& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
    }
    for (Span& span : m_spans) {
        span.left += dx;
        span.right += dx;
    }
}

// One rectangle for each span, from top to bottom and left to right within a band. A square with a
// square hole in its middle gives four: one above, two beside and one below.
std::vector<RECT> Region::Rectangles() const {
    std::vector<RECT> result;
    result.reserve(m_spans.size());
    for (const Band& band : m_bands) {
        for (size_t i = band.begin; i < band.end; ++i) {
            result.push_back(RECT{m_spans[i].left, band.top, m_spans[i].right, band.bottom});
        }
    }
    return result;
}

// A band has at least one span, so a single span means a single band, which is a plain rectangle.
int Region::Complexity() const {
    if (IsEmpty()) {
        return NULLREGION;
    }
    return m_spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Comparing the stored form is enough, because equal sets of pixels are stored alike; the limits
// follow from bands and spans.
bool Region::operator==(const Region& other) const {
    return m_bands == other.m_bands && m_spans == other.m_spans;
}

// An empty rectangle still gives a handle, holding the empty region. The caller owns the handle
// and frees it with DeleteObject or gives it to a CRgn.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return new HRGN__{Region::FromRect(RECT{left, top, right, bottom})};
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect == nullptr ? nullptr : new HRGN__{Region::FromRect(*rect)};
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
    return new HRGN__{
        Region::FromRoundRect(RECT{left, top, right, bottom}, ellipseWidth, ellipseHeight)};
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // Checked here as well, because FromPolygon answers bad arguments with an empty region, while
    // the caller is to get a null handle.
    if (points == nullptr || count < 3 || (fillMode != WINDING && fillMode != ALTERNATE)) {
        return nullptr;
    }
    return new HRGN__{Region::FromPolygon(points, count, fillMode)};
}

// The destination must be an existing handle, whose region is replaced; on ERROR it keeps the old
// one. RGN_COPY does not look at the second region.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
    if (destination == nullptr || first == nullptr) {
        return ERROR;
    }
    if (mode == RGN_COPY) {
        destination->region = first->region;
    } else if (second == nullptr || mode < RGN_AND || mode > RGN_DIFF) {
        return ERROR;
    } else {
        // The result is built apart and then assigned, so the destination may also be the first or
        // second operand.
        destination->region = Region::Combine(first->region, second->region, mode);
    }
    return destination->region.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    return region != nullptr && region->region.Contains(x, y);
}

int GetRgnBox(HRGN region, LPRECT box) {
    if (region == nullptr || box == nullptr) {
        return ERROR;
    }
    *box = region->region.Bounds();
    return region->region.Complexity();
}

// Meant to be called twice: with null data it returns the bytes needed, then with a buffer of at
// least that size it fills it. A null region or too small a buffer gives 0.
DWORD GetRegionData(HRGN region, DWORD count, LPRGNDATA data) {
    if (region == nullptr) {
        return 0;
    }
    const std::vector<RECT> rectangles = region->region.Rectangles();
    const DWORD rectBytes = static_cast<DWORD>(rectangles.size() * sizeof(RECT));
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER)) + rectBytes;
    if (data == nullptr) {
        return needed;
    }
    if (count < needed) {
        return 0;
    }
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rectangles.size());
    data->rdh.nRgnSize = rectBytes;
    data->rdh.rcBound = region->region.Bounds();
    if (!rectangles.empty()) {
        std::memcpy(data->Buffer, rectangles.data(), rectBytes);
    }
    // On success this is the buffer size passed in, which may be more than the bytes written.
    return count;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    if (region == nullptr) {
        return ERROR;
    }
    region->region.Offset(dx, dy);
    return region->region.Complexity();
}

// A handle held by a CRgn is to be deleted through that object, which then forgets it.
BOOL DeleteObject(HRGN region) {
    if (region == nullptr) {
        return FALSE;
    }
    delete region;
    return TRUE;
}

// Takes ownership and deletes the region held before, so the handle must not be the one already
// held. A null handle leaves the object empty and returns FALSE.
BOOL CRgn::Attach(HRGN region) {
    DeleteObject();
    m_hObject = region;
    return region != nullptr;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    // The leading :: selects the free function; without it the method would call itself.
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
    return Attach(::CreateRectRgnIndirect(rect));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                              int ellipseHeight) {
    return Attach(::CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

// The result goes into the region this object already holds; an object without one gets ERROR.
int CRgn::CombineRgn(const CRgn* first, const CRgn* second, int mode) {
    return ::CombineRgn(m_hObject, first ? first->m_hObject : nullptr,
                        second ? second->m_hObject : nullptr, mode);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(m_hObject, x, y);
}

int CRgn::GetRgnBox(LPRECT box) const {
    return ::GetRgnBox(m_hObject, box);
}

// Takes the buffer before the size, the reverse of the free function.
int CRgn::GetRegionData(LPRGNDATA data, int count) const {
    return static_cast<int>(::GetRegionData(m_hObject, static_cast<DWORD>(count), data));
}

int CRgn::OffsetRgn(int dx, int dy) {
    return ::OffsetRgn(m_hObject, dx, dy);
}

BOOL CRgn::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    ::DeleteObject(m_hObject);
    // Forgetting the handle makes a second call return FALSE instead of freeing it twice.
    m_hObject = nullptr;
    return TRUE;
}

// Passes ownership to the caller, who must delete the region; this object is empty afterwards.
HRGN CRgn::Detach() {
    HRGN region = m_hObject;
    m_hObject = nullptr;
    return region;
}
