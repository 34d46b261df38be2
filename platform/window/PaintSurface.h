#pragma once
// The painting seam between the window system and the drawing layer.
//
// Every native window keeps the pixels of its client area in a PaintSurface: 32-bit pixels
// 0xFFRRGGBB (the layout of QImage::Format_RGB32), row after row, `stride` pixels apart. The
// surface is the window's backing store: what is drawn into it stays until drawn over, and it
// reaches the screen when the painter says so (EndPaint, ReleaseDC, PresentWindowSurface).
// Resizing a window replaces its surface (content lost, whole client invalidated), so a pointer
// is good only until the window is next resized or destroyed.
//
// The drawing layer installs an IDeviceContextProvider; the window system then hands out its
// device contexts:
//   - WM_PAINT: CPaintDC calls BeginPaint, which validates the update area, sends
//     WM_ERASEBKGND with the HDC in wParam when an erase is pending, and returns the HDC and the
//     update rectangle in the PAINTSTRUCT; EndPaint releases the HDC and presents the rectangle.
//   - GetDC / ReleaseDC (CClientDC, CWindowDC): a device context on the whole client surface,
//     presented when released.
// Without a provider the HDC is null, WM_ERASEBKGND still runs (the default erase fills the
// update area with the window's background colour directly), and painters may write pixels
// through GetWindowPaintSurface; the window tests do that.

#include "platform/base/WinTypes.h"

#include <cstdint>

class CDC;

struct PaintSurface {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels
    std::uint32_t& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                      static_cast<std::size_t>(x)];
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE; // TRUE when WM_ERASEBKGND returned 0: the painter must erase
    RECT rcPaint;        // the update area's bounding rectangle, client coordinates
};

class IDeviceContextProvider {
public:
    virtual ~IDeviceContextProvider() = default;
    // A device context drawing into the surface, clipped to `clip` (client coordinates). The
    // window system releases every context it acquired exactly once.
    virtual HDC AcquireWindowDC(HWND window, const PaintSurface& surface, const RECT& clip) = 0;
    virtual void ReleaseWindowDC(HWND window, HDC dc) = 0;
    // The class-library object of a context (OnEraseBkgnd receives a CDC*); may be null.
    virtual CDC* FromHandle(HDC dc) = 0;
};

// Not owned; nullptr removes it.
void SetDeviceContextProvider(IDeviceContextProvider* provider);
IDeviceContextProvider* GetDeviceContextProvider();

// The client surface of a window; empty (pixels null) for an unknown window.
PaintSurface GetWindowPaintSurface(HWND window);
// Shows a changed part of the surface (client coordinates) on the screen.
void PresentWindowSurface(HWND window, const RECT& changed);

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// The colour the default erase fills with (the system's button-face grey).
constexpr std::uint32_t defaultBackgroundPixel = 0xFFF0F0F0u;
