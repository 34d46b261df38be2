#pragma once
// The device contexts of windows: CPaintDC for WM_PAINT, CClientDC for drawing on a window at any
// other time. Both draw into the window's client surface, which is its backing store: nothing
// reaches the screen until the context ends (EndPaint or ReleaseDC present the changed area), so
// a paint is shown in one step without flicker.
//
// The drawing layer serves the window system's device contexts (platform/window/PaintSurface.h);
// this service is installed as soon as anything in the program draws, and
// InstallWindowDeviceContexts installs it explicitly.

#include "platform/gdi/DC.h"
#include "platform/window/PaintSurface.h"
#include "platform/window/Wnd.h"

// Installs the device-context service of the drawing layer (again, if something replaced it).
bool InstallWindowDeviceContexts();

class CPaintDC : public CDC {
public:
    // BeginPaint: validates the update area and, when an erase is pending, sends WM_ERASEBKGND
    // with this context. Drawing is clipped to the update area (m_ps.rcPaint).
    explicit CPaintDC(CWnd* window);
    // EndPaint: shows the painted area.
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = 0;
};

class CClientDC : public CDC {
public:
    // The whole client area of the window; a window without a native window gives a context that
    // draws nowhere (GetSafeHdc() nullptr).
    explicit CClientDC(CWnd* window);
    // Shows what was drawn.
    ~CClientDC() override;

protected:
    HWND m_hWnd = 0;
    HDC m_acquired = nullptr;
};
