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

// The value type behind a region handle: for every row of its bounding box, the sorted and
// disjoint pixel spans [left, right) that belong to it.
class Region {
public:
    struct Span {
        LONG left;
        LONG right;
    };

    Region() = default;
    static Region FromRect(const RECT& rect);
    // A rectangle whose corners are quarter ellipses of the given width and height (clamped to
    // the rectangle's size).
    static Region FromRoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight);
    static Region FromPolygon(const POINT* points, int count, int fillMode);

    // The result of a CombineRgn mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF).
    static Region Combine(const Region& first, const Region& second, int mode);

    bool IsEmpty() const { return m_rows.empty(); }
    bool Contains(int x, int y) const;
    // The smallest rectangle holding every pixel; empty for an empty region.
    RECT Bounds() const;
    void Offset(int dx, int dy);
    // Disjoint rectangles covering exactly the region, each one pixel row high at most where
    // rows differ (rows with equal spans are merged).
    std::vector<RECT> Rectangles() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Complexity() const;
    bool operator==(const Region& other) const;

private:
    void Normalize();

    LONG m_top = 0;
    LONG m_left = 0;
    LONG m_right = 0;
    // m_rows[i] are the spans of row m_top + i; the first and last rows are not empty.
    std::vector<std::vector<Span>> m_rows;
};

struct HRGN__ {
    Region region;
};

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
    BOOL DeleteObject();
    HRGN Detach();
    HRGN GetSafeHandle() const { return m_hObject; }
    operator HRGN() const { return m_hObject; }

    HRGN m_hObject = nullptr;

private:
    BOOL Attach(HRGN region);
};
