#pragma once
// CBrush: owner of one HBRUSH.

#include "platform/gdi/GdiObject.h"

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    static CBrush* FromHandle(HBRUSH brush);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF colour);
    // Tiles the bitmap as it is now; later changes to the bitmap do not reach the brush.
    BOOL CreatePatternBrush(CBitmap* bitmap);
};
