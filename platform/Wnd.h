#pragma once
// CWnd: the window object of the class library. A CWnd is a plain C++ object; it may exist and
// be used without a native window (m_hWnd 0), which is how the board services run in the model.

#include "platform/WinTypes.h"

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    // 0 while the object has no native window.
    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    HWND m_hWnd = 0;
};
