#pragma once
// CButton: the button control ("BUTTON"), drawn by the layer: push button, default push button,
// check box, radio button and group box (BS_ kinds, platform/ui/ControlStyles.h).
//
// A click (press and release over the button, or Space while it has the focus) of an enabled push
// button, check box or radio button sends WM_COMMAND with MAKEWPARAM(id, BN_CLICKED) and the
// button's handle to the parent, after an automatic check box has toggled its check and an
// automatic radio button has checked itself and cleared the other radio buttons of its group (the
// siblings from the nearest WS_GROUP window at or before it, in creation order, up to the next
// WS_GROUP window). A group box takes no input.
//
// Colours: push buttons send WM_CTLCOLORBTN, the other kinds WM_CTLCOLORSTATIC to the parent, as
// CStatic does; the returned brush fills the background around a check box's or radio button's
// mark and under its text (the null brush fills nothing), and the text colour set on the context
// draws the text. The check and pushed states live with the window, so they survive subclassing.

#include "platform/ui/ControlStyles.h"
#include "platform/window/Wnd.h"

class CButton : public CWnd {
public:
    // A child button (WS_CHILD is added) of `parent`.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // BST_UNCHECKED or BST_CHECKED.
    int GetCheck() const;
    void SetCheck(int check);
    // BST_CHECKED, BST_PUSHED and BST_FOCUS bits.
    UINT GetState() const;
    // The button looks pushed (TRUE) or not, without clicking.
    void SetState(BOOL pushed);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void Click();
    void CheckInGroup();
    UINT Kind() const;
};
