/*
 * Collects invalid areas, turns them into WM_PAINT messages and brackets what painters draw.
 * InvalidateClient adds to a window's state and wakes the loop; DispatchNextPaint picks one window
 * and SendPaint delivers the message. The handler's BeginPaint takes over the collected area and
 * opens a drawing surface, which EndPaint closes. GetDC and ReleaseDC open and close the same kind
 * of surface without touching the invalid area. Handlers may destroy windows, so state is looked
 * up again after they have run.
 */
#include "platform/window/PaintSurface.h"

#include "platform/base/DispatchGuard.h"
#include "platform/window/WindowSystem.h"

#include <vector>

using WS = WindowSystem;

namespace {
IDeviceContextProvider* g_provider = nullptr;

// The client rectangle moved to the origin: a client area from 4,23 to 104,73 gives 0,0,100,50.
RECT ClientBounds(const WindowState& state) {
    return RECT{0, 0, state.client.right - state.client.left,
                state.client.bottom - state.client.top};
}

// The first window that needs painting: top-level windows from the bottom of the z-order up.
HWND FindInvalidWindow() {
    const std::vector<HWND> levels = WS::TopLevels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if (HWND found = WS::FirstWindowToPaint(*it)) {
            return found;
        }
    }
    return 0;
}

// The window must exist, since its state is used unchecked; both callers have just found it.
void SendPaint(HWND window) {
    // The frame goes first. If that leaves no window or no invalid client area, no WM_PAINT is
    // sent.
    if (WS::State(window)->frameInvalid) {
        WS::PaintFrame(window);
        if (WS::State(window) == nullptr || WS::State(window)->invalid.IsEmpty()) {
            WS::PresentWhenComposed(WS::TopLevelOf(window));
            return;
        }
    }
    // Both values are read before the dispatch, because the handler may destroy the window and its
    // state with it.
    const HWND top = WS::TopLevelOf(window);
    const unsigned before = WS::State(window)->beginPaintCount;
    MSG message;
    message.hwnd = window;
    message.message = WM_PAINT;
    WS::DispatchMessage(message);
    // A handler that never calls BeginPaint would be asked again for ever; its area is taken as
    // painted. What a painting handler invalidated anew stays for the next round.
    if (WindowState* state = WS::State(window);
        state != nullptr && state->beginPaintCount == before) {
        state->invalid = Region();
        state->erasePending = false;
    }
    WS::PresentWhenComposed(top);
}

} // namespace

void SetDeviceContextProvider(IDeviceContextProvider* provider) {
    g_provider = provider;
}

IDeviceContextProvider* GetDeviceContextProvider() {
    return g_provider;
}

// Searches a window and its descendants, and returns 0 when none needs painting. A hidden,
// minimized or dying window ends the search for its whole subtree, whose invalid areas are left as
// they are.
HWND WindowSystem::FirstWindowToPaint(HWND window) {
    const WindowState* state = State(window);
    if (state == nullptr || state->destroying || (state->style & WS_VISIBLE) == 0 ||
        state->placement == Placement::Minimized) {
        return 0;
    }
    if (!state->invalid.IsEmpty() || state->frameInvalid) {
        return window;
    }
    // Children come after their parent, whose painting would cover theirs.
    for (auto it = state->children.rbegin(); it != state->children.rend(); ++it) {
        if (HWND found = FirstWindowToPaint(*it)) {
            return found;
        }
    }
    return 0;
}

bool WindowSystem::DispatchNextPaint() {
    const HWND window = FindInvalidWindow();
    if (window == 0) {
        // A window that was waited for went away without painting: show what was composed.
        for (HWND top : std::vector<HWND>(TopLevels())) {
            PresentWhenComposed(top);
        }
        return false;
    }
    if (!CallGuarded("paint", [&] { SendPaint(window); })) {
        // A painter that threw before validating would be asked again at once, for ever.
        if (WindowState* state = State(window)) {
            state->invalid = Region();
            state->erasePending = false;
        }
    }
    // A painter that threw also counts as handled, so the caller goes on to the next window.
    return true;
}

// A null area means the whole client area. The area is cut to the client first, so one that lies
// outside changes nothing and ends the recursion there.
void WindowSystem::InvalidateClient(HWND window, const Region* area, bool erase) {
    WindowState* state = State(window);
    if (state == nullptr) {
        return;
    }
    const Region whole = Region::FromRect(ClientBounds(*state));
    const Region added = area == nullptr ? whole : Region::Combine(*area, whole, RGN_AND);
    if (added.IsEmpty()) {
        return;
    }
    state->invalid = Region::Combine(state->invalid, added, RGN_OR);
    // A later call without erase does not cancel an erase already pending.
    state->erasePending = state->erasePending || erase;
    // Painting the window covers its children there, which then paint over it again.
    for (HWND child : std::vector<HWND>(state->children)) {
        const WindowState* childState = State(child);
        if (childState == nullptr) {
            continue;
        }
        Region childArea = added;
        // From the parent's client coordinates to the child's: with the child at 30,40 and its
        // client area 2,2 further in, an area starting at 50,60 starts at 18,18.
        childArea.Offset(-(childState->rect.left + childState->client.left),
                         -(childState->rect.top + childState->client.top));
        InvalidateClient(child, &childArea, erase);
    }
    WakeUp();
}

// Paints this one window without waiting for its turn. Its children, and a window with only its
// frame invalid, are left to DispatchNextPaint.
void WindowSystem::PaintNow(HWND window) {
    const WindowState* state = State(window);
    if (state != nullptr && !state->invalid.IsEmpty() && IsVisibleOnScreen(window)) {
        SendPaint(window);
    }
}

PaintSurface GetWindowPaintSurface(HWND window) {
    WindowState* state = WS::State(window);
    if (state == nullptr) {
        return PaintSurface{};
    }
    // The drawing buffer has no padding between rows, so its width is also the stride.
    if (state->drawing) {
        DrawingBuffer& drawing = *state->drawing;
        return drawing.pixels.empty() ? PaintSurface{}
                                      : PaintSurface{drawing.pixels.data(), drawing.width,
                                                     drawing.height, drawing.width};
    }
    return state->native ? state->native->Surface() : PaintSurface{};
}

void PresentWindowSurface(HWND window, const RECT& changed) {
    const HWND top = WS::TopLevelOf(window);
    WindowState* topState = WS::State(top);
    if (topState == nullptr || !topState->native) {
        return;
    }
    // ShownArea is called for the origin alone. With the origin at 10,20 the rectangle 0,0,5,5
    // becomes 10,20,15,25 in the top-level surface.
    POINT origin;
    WS::ShownArea(window, WS::Extent::Client, &origin);
    const RECT shown{changed.left + origin.x, changed.top + origin.y, changed.right + origin.x,
                     changed.bottom + origin.y};
    topState->native->Present(shown);
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowState* state = WS::State(window);
    if (state == nullptr || paint == nullptr) {
        return nullptr;
    }
    ++state->beginPaintCount;
    // A copy, because the drawing still needs the area after the window is validated.
    const Region update = state->invalid;
    paint->rcPaint = update.Bounds();
    const bool erase = state->erasePending;
    // Cleared before WM_ERASEBKGND is sent, so that what its handler invalidates is kept for the
    // next round.
    state->invalid = Region();
    state->erasePending = false;
    // Must come before GetWindowPaintSurface, which would otherwise find no drawing surface and
    // give a child window an empty one.
    WS::OpenDrawing(window, update);
    ++state->paintsOpen;
    state->painting = paint->rcPaint;
    const PaintSurface surface = GetWindowPaintSurface(window);
    paint->hdc = g_provider != nullptr
                     ? g_provider->AcquireWindowDC(window, surface, paint->rcPaint)
                     : nullptr;
    paint->fErase = FALSE;
    if (erase) {
        const LRESULT erased =
            WS::Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
        paint->fErase = erased == 0;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        return FALSE;
    }
    // The context goes back even if the window is gone by now, and before CloseDrawing, so that it
    // does not outlive the surface it draws into.
    if (g_provider != nullptr && paint->hdc != nullptr) {
        g_provider->ReleaseWindowDC(window, paint->hdc);
    }
    WindowState* state = WS::State(window);
    if (state == nullptr) {
        return FALSE;
    }
    // An EndPaint without an open BeginPaint must not close a drawing that a GetDC still holds.
    // With nested paints, the painting rectangle is reset only by the last EndPaint.
    if (state->paintsOpen > 0) {
        if (--state->paintsOpen == 0) {
            state->painting.reset();
        }
        WS::CloseDrawing(window);
    }
    return TRUE;
}

HDC GetDC(HWND window) {
    WindowState* state = WS::State(window);
    if (state == nullptr || g_provider == nullptr) {
        return nullptr;
    }
    const RECT client = ClientBounds(*state);
    const PaintSurface surface = WS::OpenDrawing(window, Region::FromRect(client));
    const HDC dc = g_provider->AcquireWindowDC(window, surface, client);
    // The caller gets null and ReleaseDC ignores null, so the drawing just opened has to be closed
    // here.
    if (dc == nullptr) {
        WS::CloseDrawing(window);
    }
    return dc;
}

int ReleaseDC(HWND window, HDC dc) {
    if (g_provider == nullptr || dc == nullptr) {
        return 0;
    }
    g_provider->ReleaseWindowDC(window, dc);
    WS::CloseDrawing(window);
    return 1;
}
