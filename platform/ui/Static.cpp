/*
 * Paints a text label in colours its parent chooses and repaints it when its text or enabled state
 * changes. The erase message draws nothing, because the brush is known only once WM_PAINT has
 * asked the parent.
 */
#include "platform/ui/Static.h"

#include "platform/gdi/SysColors.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/ControlPaint.h"

using namespace control_paint;

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("STATIC", text, style | WS_CHILD, rect, parent, id);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // The background is the parent's answer to WM_CTLCOLORSTATIC, filled when painting.
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        const HBRUSH brush = AskParentForColours(*this, dc, WM_CTLCOLORSTATIC);
        if (m_hWnd == 0 || !IsWindow(m_hWnd)) {
            return 0; // the parent destroyed it
        }
        RECT client;
        GetClientRect(&client);
        FillBackground(dc, client, brush);
        // Comes after the parent's answer, so grey wins over a text colour the parent has set.
        if (!IsWindowEnabled()) {
            dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        }
        CFont* old = SelectWindowFont(*this, dc);
        const std::string text = GetWindowTextString();
        // Types other than centre and right are drawn left-aligned.
        const DWORD alignment = GetStyle() & SS_TYPEMASK;
        const UINT format = DT_WORDBREAK | (alignment == SS_CENTER  ? DT_CENTER
                                            : alignment == SS_RIGHT ? DT_RIGHT
                                                                    : DT_LEFT);
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &client, format);
        // Puts the earlier font back before `dc` is destroyed at the end of the block.
        dc.SelectObject(old);
        return 0;
    }
    case WM_SETTEXT: {
        // The base class takes the new text first; the repaint then reads it back through
        // GetWindowTextString.
        const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
        Invalidate();
        return result;
    }
    case WM_ENABLE:
        // The text colour depends on the enabled state.
        Invalidate();
        return 0;
    case WM_NCHITTEST:
        // A label without SS_NOTIFY is not a target: a press on it reaches the dialog beneath.
        return (GetStyle() & SS_NOTIFY) != 0 ? static_cast<LRESULT>(HTCLIENT) : HTTRANSPARENT;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
