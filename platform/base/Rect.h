/*
 * Gives the plain point, size and rectangle structures constructors, comparison and arithmetic.
 * Each class derives from its structure and converts from it implicitly, so values of both forms
 * mix freely in calls. The right and bottom edges lie outside a rectangle, and its size, hit test
 * and emptiness all follow from that.
 */
#pragma once
// CPoint, CSize and CRect: the value classes over POINT, SIZE and RECT that the game code uses.
// They add arithmetic only; a CRect is half-open like RECT.

#include "platform/base/WinTypes.h"

#include <algorithm>

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int width, int height) {
        cx = width;
        cy = height;
    }
    CSize(const SIZE& size) : SIZE(size) {}
    bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) {
        x = px;
        y = py;
    }
    CPoint(const POINT& point) : POINT(point) {}
    // The packed client coordinates of a mouse message.
    explicit CPoint(LPARAM packed) {
        x = GET_X_LPARAM(packed);
        y = GET_Y_LPARAM(packed);
    }
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    CPoint operator+(const CSize& size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(const CSize& size) const { return CPoint(x - size.cx, y - size.cy); }
    // The difference of two points is a distance, hence a CSize; subtracting a CSize gives a point
    // again.
    CSize operator-(const POINT& other) const { return CSize(x - other.x, y - other.y); }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& rect) : RECT(rect) {}
    CRect(const POINT& topLeft, const SIZE& size)
        : CRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half: edges 10 and 15 give 12.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Inverted edges count as empty too, which IntersectRect relies on. A rectangle 5, 5, 5, 5 is
    // empty but not null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(const POINT& point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { *this = CRect(); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(const POINT& delta) { OffsetRect(delta.x, delta.y); }
    // Each side moves, so InflateRect(2, 3) adds 4 to the width and 6 to the height.
    void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Keeps the size: with edges 10 and 30, moving to x = 4 shifts both by -6, to 4 and 24.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // Both return false and leave an empty rectangle when nothing remains.
    bool IntersectRect(const RECT& a, const RECT& b) {
        // Built apart from this object, so a or b may be this very rectangle. Spans 0 to 10 and 20
        // to 30 give left 20 and right 10, which is empty.
        CRect result(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom));
        if (result.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = result;
        return true;
    }
    // An empty operand is left out; otherwise 0, 0, 0, 0 joined with 50, 50, 60, 60 would stretch
    // the result to the origin.
    bool UnionRect(const RECT& a, const RECT& b) {
        const CRect first(a), second(b);
        if (first.IsRectEmpty()) {
            *this = second;
        } else if (second.IsRectEmpty()) {
            *this = first;
        } else {
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top),
                          std::max(a.right, b.right), std::max(a.bottom, b.bottom));
        }
        return !IsRectEmpty();
    }
    // Compares edges, not areas, so two empty rectangles can differ.
    bool operator==(const CRect& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
