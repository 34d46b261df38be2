#include "platform/window/Region.h"

#include <algorithm>
#include <cmath>

namespace {

using Spans = std::vector<Region::Span>;

// Merges touching and overlapping spans of an unsorted list.
Spans Canonical(Spans spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Region::Span& a, const Region::Span& b) { return a.left < b.left; });
    Spans result;
    for (const Region::Span& span : spans) {
        if (span.right <= span.left) {
            continue;
        }
        if (!result.empty() && span.left <= result.back().right) {
            result.back().right = std::max(result.back().right, span.right);
        } else {
            result.push_back(span);
        }
    }
    return result;
}

// Boolean combination of two canonical span lists by sweeping their edges.
Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
    std::vector<LONG> edges;
    for (const auto& s : a) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    for (const auto& s : b) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto inside = [](const Spans& spans, LONG x) {
        for (const auto& s : spans) {
            if (x >= s.left && x < s.right) {
                return true;
            }
        }
        return false;
    };
    Spans result;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const bool inA = inside(a, edges[i]);
        const bool inB = inside(b, edges[i]);
        bool keep = false;
        switch (mode) {
        case RGN_AND:
            keep = inA && inB;
            break;
        case RGN_OR:
            keep = inA || inB;
            break;
        case RGN_XOR:
            keep = inA != inB;
            break;
        case RGN_DIFF:
            keep = inA && !inB;
            break;
        default:
            break;
        }
        if (keep) {
            result.push_back({edges[i], edges[i + 1]});
        }
    }
    return Canonical(result);
}

// The pixels whose centres lie in [from, to) on one axis.
std::pair<LONG, LONG> PixelsCovered(double from, double to) {
    return {static_cast<LONG>(std::ceil(from - 0.5)), static_cast<LONG>(std::ceil(to - 0.5))};
}

} // namespace

Region Region::FromRect(const RECT& rect) {
    Region region;
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return region;
    }
    region.m_top = rect.top;
    region.m_rows.assign(static_cast<size_t>(rect.bottom - rect.top),
                         Spans{{rect.left, rect.right}});
    region.Normalize();
    return region;
}

Region Region::FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight) {
    Region region;
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return region;
    }
    const double rx = std::clamp(ellipseWidth / 2.0, 0.0, width / 2);
    const double ry = std::clamp(ellipseHeight / 2.0, 0.0, height / 2);
    region.m_top = rect.top;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const double centre = y + 0.5;
        double dy = 0;
        if (centre < rect.top + ry) {
            dy = rect.top + ry - centre;
        } else if (centre > rect.bottom - ry) {
            dy = centre - (rect.bottom - ry);
        }
        double inset = 0;
        if (ry > 0 && rx > 0 && dy > 0) {
            const double t = std::min(1.0, dy / ry);
            inset = rx - rx * std::sqrt(1.0 - t * t);
        }
        const auto [left, right] = PixelsCovered(rect.left + inset, rect.right - inset);
        region.m_rows.push_back(right > left ? Spans{{left, right}} : Spans{});
    }
    region.Normalize();
    return region;
}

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
    region.m_top = top;
    struct Crossing {
        double x;
        int direction;
    };
    for (LONG y = top; y < bottom; ++y) {
        const double centre = y + 0.5;
        std::vector<Crossing> crossings;
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            if (a.y == b.y) {
                continue;
            }
            const bool down = b.y > a.y;
            const double y0 = down ? a.y : b.y;
            const double y1 = down ? b.y : a.y;
            if (centre < y0 || centre >= y1) {
                continue;
            }
            const double x = a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        Spans spans;
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += fillMode == WINDING ? crossings[i].direction : 1;
            const bool filled = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            if (filled) {
                const auto [left, right] = PixelsCovered(crossings[i].x, crossings[i + 1].x);
                spans.push_back({left, right});
            }
        }
        region.m_rows.push_back(Canonical(spans));
    }
    region.Normalize();
    return region;
}

Region Region::Combine(const Region& first, const Region& second, int mode) {
    Region result;
    if (first.IsEmpty() && second.IsEmpty()) {
        return result;
    }
    LONG top, bottom;
    if (first.IsEmpty()) {
        top = second.m_top;
        bottom = second.m_top + static_cast<LONG>(second.m_rows.size());
    } else if (second.IsEmpty()) {
        top = first.m_top;
        bottom = first.m_top + static_cast<LONG>(first.m_rows.size());
    } else {
        top = std::min(first.m_top, second.m_top);
        bottom = std::max(first.m_top + static_cast<LONG>(first.m_rows.size()),
                          second.m_top + static_cast<LONG>(second.m_rows.size()));
    }
    static const Spans none;
    auto row = [](const Region& region, LONG y) -> const Spans& {
        const LONG index = y - region.m_top;
        if (region.IsEmpty() || index < 0 || index >= static_cast<LONG>(region.m_rows.size())) {
            return none;
        }
        return region.m_rows[static_cast<size_t>(index)];
    };
    result.m_top = top;
    for (LONG y = top; y < bottom; ++y) {
        result.m_rows.push_back(CombineSpans(row(first, y), row(second, y), mode));
    }
    result.Normalize();
    return result;
}

void Region::Normalize() {
    size_t first = 0;
    while (first < m_rows.size() && m_rows[first].empty()) {
        ++first;
    }
    size_t end = m_rows.size();
    while (end > first && m_rows[end - 1].empty()) {
        --end;
    }
    if (first == end) {
        m_rows.clear();
        m_top = m_left = m_right = 0;
        return;
    }
    m_rows = std::vector<Spans>(m_rows.begin() + static_cast<long>(first),
                                m_rows.begin() + static_cast<long>(end));
    m_top += static_cast<LONG>(first);
    m_left = m_rows.front().front().left;
    m_right = m_rows.front().back().right;
    for (const Spans& spans : m_rows) {
        if (!spans.empty()) {
            m_left = std::min(m_left, spans.front().left);
            m_right = std::max(m_right, spans.back().right);
        }
    }
}

bool Region::Contains(int x, int y) const {
    const LONG index = y - m_top;
    if (IsEmpty() || index < 0 || index >= static_cast<LONG>(m_rows.size())) {
        return false;
    }
    for (const Span& span : m_rows[static_cast<size_t>(index)]) {
        if (x >= span.left && x < span.right) {
            return true;
        }
    }
    return false;
}

RECT Region::Bounds() const {
    if (IsEmpty()) {
        return RECT{};
    }
    return RECT{m_left, m_top, m_right, m_top + static_cast<LONG>(m_rows.size())};
}

void Region::Offset(int dx, int dy) {
    if (IsEmpty()) {
        return;
    }
    m_top += dy;
    m_left += dx;
    m_right += dx;
    for (Spans& spans : m_rows) {
        for (Span& span : spans) {
            span.left += dx;
            span.right += dx;
        }
    }
}

std::vector<RECT> Region::Rectangles() const {
    std::vector<RECT> result;
    size_t row = 0;
    while (row < m_rows.size()) {
        size_t end = row + 1;
        auto same = [](const Spans& a, const Spans& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const Span& p, const Span& q) {
                                  return p.left == q.left && p.right == q.right;
                              });
        };
        while (end < m_rows.size() && same(m_rows[end], m_rows[row])) {
            ++end;
        }
        for (const Span& span : m_rows[row]) {
            result.push_back(RECT{span.left, m_top + static_cast<LONG>(row), span.right,
                                  m_top + static_cast<LONG>(end)});
        }
        row = end;
    }
    return result;
}

int Region::Complexity() const {
    if (IsEmpty()) {
        return NULLREGION;
    }
    return Rectangles().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::operator==(const Region& other) const {
    return Rectangles().size() == other.Rectangles().size() &&
           Combine(*this, other, RGN_XOR).IsEmpty();
}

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
    if (points == nullptr || count < 3 || (fillMode != WINDING && fillMode != ALTERNATE)) {
        return nullptr;
    }
    return new HRGN__{Region::FromPolygon(points, count, fillMode)};
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
    if (destination == nullptr || first == nullptr) {
        return ERROR;
    }
    if (mode == RGN_COPY) {
        destination->region = first->region;
    } else if (second == nullptr || mode < RGN_AND || mode > RGN_DIFF) {
        return ERROR;
    } else {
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

int OffsetRgn(HRGN region, int dx, int dy) {
    if (region == nullptr) {
        return ERROR;
    }
    region->region.Offset(dx, dy);
    return region->region.Complexity();
}

BOOL DeleteObject(HRGN region) {
    if (region == nullptr) {
        return FALSE;
    }
    delete region;
    return TRUE;
}

BOOL CRgn::Attach(HRGN region) {
    DeleteObject();
    m_hObject = region;
    return region != nullptr;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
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

int CRgn::OffsetRgn(int dx, int dy) {
    return ::OffsetRgn(m_hObject, dx, dy);
}

BOOL CRgn::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

HRGN CRgn::Detach() {
    HRGN region = m_hObject;
    m_hObject = nullptr;
    return region;
}
