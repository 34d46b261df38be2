#pragma once
// Rectangle arithmetic of the device context's sources (DC.cpp, DCShapes.cpp, DCText.cpp); not
// for use outside the drawing layer.

#include "platform/base/WinTypes.h"

#include <algorithm>

namespace dc_rects {

inline RECT Normalised(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

inline RECT Intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

inline bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

} // namespace dc_rects
