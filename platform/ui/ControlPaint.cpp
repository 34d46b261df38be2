/*
 * Shared drawing helpers for the controls: they get colours from the parent, pick the font and
 * draw one-pixel lines that leave the context's background colour unchanged.
 */
#include "platform/ui/ControlPaint.h"

#include "platform/gdi/SysColors.h"

namespace control_paint {

HBRUSH AskParentForColours(CWnd& control, CDC& dc, UINT message) {
    // Kept because the parent's handler may destroy the control before the test below.
    const HWND self = control.GetSafeHwnd();
    CWnd* parent = control.GetParent();
    LRESULT answer = 0;
    if (parent != nullptr) {
        answer = parent->SendMessage(message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                     static_cast<LPARAM>(self));
    }
    if (!IsWindow(self)) {
        return nullptr;
    }
    // No answer means default colours, replacing any the handler set.
    if (answer == 0) {
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return reinterpret_cast<HBRUSH>(answer);
}

void FillBackground(CDC& dc, const RECT& rect, HBRUSH brush) {
    if (brush != nullptr) {
        dc.FillRect(&rect, CBrush::FromHandle(brush));
    }
}

CFont* WindowFontOf(CWnd& control) {
    CFont* font = control.GetFont();
    return font != nullptr ? font
                           : CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
}

CFont* SelectWindowFont(CWnd& control, CDC& dc) {
    // Returns the previous font, which the caller must select again when done.
    return dc.SelectObject(WindowFontOf(control));
}

void HorizontalLine(CDC& dc, int x0, int x1, int y, COLORREF colour) {
    const COLORREF background = dc.GetBkColor();
    // The end is exclusive, and an empty or reversed range draws nothing. A group box relies on
    // this when its text is wider than its frame.
    if (x1 > x0) {
        dc.FillSolidRect(x0, y, x1 - x0, 1, colour);
    }
    dc.SetBkColor(background);
}

void VerticalLine(CDC& dc, int x, int y0, int y1, COLORREF colour) {
    const COLORREF background = dc.GetBkColor();
    if (y1 > y0) {
        dc.FillSolidRect(x, y0, 1, y1 - y0, colour);
    }
    dc.SetBkColor(background);
}

} // namespace control_paint
