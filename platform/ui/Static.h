#pragma once
// CStatic: the static text control ("STATIC"), drawn by the layer. Before it paints it sends
// WM_CTLCOLORSTATIC to its parent (wParam its device context, lParam its handle): the parent may
// set the text colour and background mode on the context and returns the brush the control's
// background is filled with. The null brush fills nothing, so with a transparent background mode
// the parent's pixels show behind the text; a parent that does not answer (0) gets the face
// colour. The text (GBK) is drawn in the window's font (WM_SETFONT), aligned by SS_LEFT,
// SS_CENTER or SS_RIGHT, broken into lines at blanks and between CJK characters.

#include "platform/ui/ControlStyles.h"
#include "platform/window/Wnd.h"

class CStatic : public CWnd {
public:
    // A child static (WS_CHILD is added) of `parent`.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
