#pragma once
// Colours as the game code builds and compares them. Points, sizes and rectangles are the
// window system's (platform/base/WinTypes.h, platform/base/Rect.h).

#include "platform/base/Rect.h"
#include "platform/base/WinTypes.h"

// 0x00BBGGRR, as the game code builds and compares colours.
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour) {
    return static_cast<BYTE>(colour & 0xFF);
}
constexpr BYTE GetGValue(COLORREF colour) {
    return static_cast<BYTE>((colour >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF colour) {
    return static_cast<BYTE>((colour >> 16) & 0xFF);
}

// Returned by CDC::GetPixel for a point outside the surface.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
