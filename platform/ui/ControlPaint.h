#pragma once
// What the layer-drawn controls share when they paint (an internal header of platform/ui).

#include "platform/gdi/DC.h"
#include "platform/window/Wnd.h"

namespace control_paint {

// Sends `message` (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN) to the control's parent with the context
// and the control's handle, and returns the brush to fill the background with (the null brush
// fills nothing). A parent that does not answer gets the face colours set on the context and the
// face brush. nullptr when the control went away meanwhile.
HBRUSH AskParentForColours(CWnd& control, CDC& dc, UINT message);
// Fills with the brush; the null brush fills nothing.
void FillBackground(CDC& dc, const RECT& rect, HBRUSH brush);
// The window's font (WM_GETFONT) or, without one, the system font.
CFont* WindowFontOf(CWnd& control);
// Selects the window's font (WM_GETFONT) or, without one, the system font; returns what was
// selected before.
CFont* SelectWindowFont(CWnd& control, CDC& dc);
// A one-pixel line, the end excluded, in a colour; leaves the context's background colour as it
// was.
void HorizontalLine(CDC& dc, int x0, int x1, int y, COLORREF colour);
void VerticalLine(CDC& dc, int x, int y0, int y1, COLORREF colour);

} // namespace control_paint
