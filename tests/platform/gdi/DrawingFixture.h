#pragma once
// Small helpers for the drawing tests: memory contexts over fresh bitmaps and source bitmaps
// whose pixels encode their own coordinates.

#include "platform/gdi/DC.h"

#include <memory>

// The colour that a coordinate-encoded bitmap holds at (x, y): red x, green y, blue tag.
constexpr COLORREF CoordinateColour(int x, int y, int tag = 7) {
    return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(tag));
}

// A memory context with its own colour bitmap selected; everything is released with it.
struct BitmapContext {
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;

    BitmapContext(int width, int height, COLORREF fill = RGB(0, 0, 0)) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        previous = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, fill);
        dc.SetBkColor(RGB(255, 255, 255));
    }
    ~BitmapContext() { dc.SelectObject(previous); }

    void FillWithCoordinates(int tag = 7) {
        PixelSurface& surface = *dc.Surface();
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.At(x, y) = PixelFromColour(CoordinateColour(x, y, tag)) | 0xFF000000u;
    }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
};
