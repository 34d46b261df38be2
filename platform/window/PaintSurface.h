#pragma once
// The painting seam between the window system and the drawing layer.
//
// Pixels are 32-bit words 0xFFRRGGBB (the layout of QImage::Format_RGB32), row after row,
// `stride` pixels apart. Each top-level window keeps the composed picture of its client area in
// its native window's surface: its own painting, and over it its child windows' painting in
// z-order. That surface is the backing store: what is drawn into it stays until drawn over.
//
// A window draws while a device context is out on it (BeginPaint .. EndPaint, GetDC ..
// ReleaseDC). Meanwhile it has a drawing surface the size of its client area, in its client
// coordinates, that starts as a copy of what its top-level window shows there: its parent's and
// lower siblings' pixels, so a window that leaves pixels alone (a transparent background, the
// null brush) lets them show. When the last context ends, the pixels inside the area the
// contexts were given (the update region, or the whole client area) and inside the part of the
// window that shows (its client area, cut by its shape and by every ancestor's client area and
// shape) are copied into the top-level surface. The windows above it (its children, the siblings
// above it and above its ancestors) that meet the pixels that changed are invalidated, so they are
// painted over it again and the z-order holds; the top-level window is presented once none of
// its windows has painting left to do, so a half-composed picture never reaches the screen.
// Invalidating a window also invalidates its children over that area.
//
// The drawing layer installs an IDeviceContextProvider; the window system then hands out its
// device contexts:
//   - WM_PAINT: CPaintDC calls BeginPaint, which validates the update area, sends
//     WM_ERASEBKGND with the HDC in wParam when an erase is pending, and returns the HDC and the
//     update rectangle in the PAINTSTRUCT; EndPaint releases the HDC and composes the window.
//   - GetDC / ReleaseDC (CClientDC, CWindowDC): a device context on the whole client area,
//     composed when released.
// Without a provider the HDC is null, WM_ERASEBKGND still runs (the default erase fills the
// update area with the window's background colour directly), and painters may write pixels
// through GetWindowPaintSurface between BeginPaint and EndPaint; the window tests do that.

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
    // A device context drawing into the surface, clipped to `clip` (client coordinates: the update
    // rectangle or the whole client area). Finer clipping (the update region, the window's shape,
    // its ancestors) is the window system's, when it composes. The window system releases every
    // context it acquired exactly once.
    virtual HDC AcquireWindowDC(HWND window, const PaintSurface& surface, const RECT& clip) = 0;
    virtual void ReleaseWindowDC(HWND window, HDC dc) = 0;
    // The class-library object of a context (OnEraseBkgnd receives a CDC*); may be null.
    virtual CDC* FromHandle(HDC dc) = 0;
};

// Not owned; nullptr removes it.
void SetDeviceContextProvider(IDeviceContextProvider* provider);
IDeviceContextProvider* GetDeviceContextProvider();

// The surface a window draws into: while a device context is out on it, its drawing surface;
// otherwise, for a top-level window, the composed client surface. Empty (pixels null) for a child
// window without a context out and for an unknown window.
PaintSurface GetWindowPaintSurface(HWND window);
// Shows a changed part of a window's area (client coordinates) on the screen.
void PresentWindowSurface(HWND window, const RECT& changed);

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// The colour the default erase fills with (the system's button-face grey).
constexpr std::uint32_t defaultBackgroundPixel = 0xFFF0F0F0u;
// The plain colour of non-client areas (borders, captions), which the layer does not draw.
constexpr std::uint32_t nonClientPixel = 0xFFD4D0C8u;
