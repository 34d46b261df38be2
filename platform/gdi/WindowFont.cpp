// The window's font calls of CWnd, here because fonts are the drawing layer's objects; the
// window system keeps only the handle.
#include "platform/gdi/Font.h"
#include "platform/window/Wnd.h"

void CWnd::SetFont(CFont* font, BOOL redraw) {
    const HFONT handle = font != nullptr ? static_cast<HFONT>(*font) : nullptr;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(handle), MAKELPARAM(redraw ? 1 : 0, 0));
}

CFont* CWnd::GetFont() const {
    const auto handle = reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
    return handle != nullptr ? CFont::FromHandle(handle) : nullptr;
}
