#pragma once
// Regions: sets of pixels made of rectangles, rounded rectangles and polygons, combined by union,
// intersection and difference. They give windows their shape (SetWindowRgn: the region is in
// window coordinates, hit-testing and display follow it) and collect invalid areas.
//
// A pixel (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) lies inside the shape's
// outline; a rectangle therefore covers left <= x < right, top <= y < bottom.
//
// HRGN handles come from the Create...Rgn functions and are released with DeleteObject, except
// a region given to SetWindowRgn, which belongs to the window from then on.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// CombineRgn modes and results.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// The value type behind a region handle, kept as y-x bands: a band is a run of rows [top, bottom)
// sharing the same sorted, disjoint, non-touching pixel spans [left, right). Bands are sorted
// top to bottom and never empty, and two bands that touch vertically never have equal spans, so
// every set of pixels has exactly one form: rectangles and typical window shapes cost a couple of
// allocations, and equality is a comparison of the two forms.
class Region {
public:
    struct Span {
        LONG left;
        LONG right;
        bool operator==(const Span&) const = default;
    };

    Region() = default;
    static Region FromRect(const RECT& rect);
    // A rectangle whose corners are quarter ellipses of the given width and height (clamped to
    // the rectangle's size).
    static Region FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight);
    static Region FromPolygon(const POINT* points, int count, int fillMode);

    // The result of a CombineRgn mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF).
    static Region Combine(const Region& first, const Region& second, int mode);

    bool IsEmpty() const { return m_bands.empty(); }
    bool Contains(int x, int y) const;
    // The smallest rectangle holding every pixel; empty for an empty region.
    RECT Bounds() const;
    void Offset(int dx, int dy);
    // Disjoint rectangles covering exactly the region: one per span of every band, top to bottom
    // and left to right. Rows with equal spans share a rectangle only where they form one band.
    std::vector<RECT> Rectangles() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Complexity() const;
    bool operator==(const Region& other) const;

private:
    struct Band {
        LONG top;
        LONG bottom;
        // The band's spans are m_spans[begin, end).
        std::size_t begin;
        std::size_t end;
        bool operator==(const Band&) const = default;
    };

    // Closes the band [top, bottom) whose spans were appended to m_spans from index begin on:
    // an empty band is dropped, one equal to the band just above and touching it extends that.
    void CloseBand(LONG top, LONG bottom, std::size_t begin);
    void UpdateBounds();

    std::vector<Band> m_bands;
    std::vector<Span> m_spans;
    LONG m_left = 0;
    LONG m_right = 0;
};

struct HRGN__ {
    Region region;
};

// A region as its rectangles: the header, then nCount RECTs from Buffer on.
constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
using LPRGNDATA = RGNDATA*;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);
// nullptr for fewer than 3 points or a bad fill mode.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// The destination must already be a region; returns the result's complexity or ERROR.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, LPRECT box);
int OffsetRgn(HRGN region, int dx, int dy);
// With data null, the bytes the region's data takes; with `count` bytes or more at data, fills
// them and returns count; 0 when they are too few.
DWORD GetRegionData(HRGN region, DWORD count, LPRGNDATA data);
BOOL DeleteObject(HRGN region);

// The class-library wrapper; it owns its handle until Detach.
class CRgn {
public:
    CRgn() = default;
    CRgn(const CRgn&) = delete;
    CRgn& operator=(const CRgn&) = delete;
    ~CRgn() { DeleteObject(); }

    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                            int ellipseHeight);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    int CombineRgn(const CRgn* first, const CRgn* second, int mode);
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    int GetRgnBox(LPRECT box) const;
    int OffsetRgn(int dx, int dy);
    int GetRegionData(LPRGNDATA data, int count) const;
    BOOL DeleteObject();
    HRGN Detach();
    HRGN GetSafeHandle() const { return m_hObject; }
    operator HRGN() const { return m_hObject; }

    HRGN m_hObject = nullptr;

private:
    BOOL Attach(HRGN region);
};
