#pragma once
// CEdit: the edit control. Its window is an ordinary child window of the layer whose client area
// holds a hosted edit (platform/window/HostedEdit.h): a real text field of the backend, with a
// transparent background over what the window and its parent paint, the user's typing and
// input-method text, and the focus moving with the layer's (platform/window/Input.h).
//
// The Win32 side: texts are GBK; a multi-line edit (ES_MULTILINE) separates its lines with
// "\r\n" and takes Enter as a new line with ES_WANTRETURN. Every change of the text, by the user
// or by SetWindowText, sends WM_COMMAND to the parent with MAKEWPARAM(id, EN_CHANGE) and the
// edit's handle; a multi-line edit whose lines scroll vertically (the scroll bar, or following the
// caret as the user types) sends EN_VSCROLL the same way. Both reach the edit's own OnChildNotify
// before the parent's handlers (platform/window/Wnd.h). The limit counts GBK bytes and cuts only
// what the user enters (30000 bytes until set). A derived class that overrides DefWindowProc
// passes what it does not handle to CEdit::DefWindowProc, where the edit's behaviour lives; one
// that erases its own background there gets WM_ERASEBKGND with the paint's device context in
// wParam, and the text shows over what it draws.

#include "platform/window/HostedEdit.h"
#include "platform/window/Wnd.h"

// Notification codes (the high word of WM_COMMAND's wParam).
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_VSCROLL = 0x0602;

// Edit messages.
constexpr UINT EM_LIMITTEXT = 0x00C5; // wParam the limit in bytes, 0 for the largest
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

class CEdit : public CWnd {
public:
    // A child edit (WS_CHILD is added) of `parent` with the ES_ and WS_ styles given.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void LimitText(int bytes = 0);
    void SetLimitText(UINT bytes);
    UINT GetLimitText() const;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IHostedEdit* Hosted() const;
    void NotifyParent(WORD code);
    UINT m_limit = 30000;
};
