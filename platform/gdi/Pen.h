#pragma once
// CPen: owner of one HPEN.

#include "platform/gdi/GdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    static CPen* FromHandle(HPEN pen);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    // PS_SOLID or PS_NULL; a width below 1 draws 1 pixel wide.
    BOOL CreatePen(int style, int width, COLORREF colour);
};
