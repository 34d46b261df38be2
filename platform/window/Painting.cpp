#include "platform/window/PaintSurface.h"

#include "platform/window/WindowSystem.h"

#include <functional>

using WS = WindowSystem;

namespace {
IDeviceContextProvider* g_provider = nullptr;

RECT ClientBounds(const WindowState& state) {
    return RECT{0, 0, state.client.right - state.client.left,
                state.client.bottom - state.client.top};
}

// The first window that needs painting: parents before their children, top-level windows from
// the bottom of the z-order up.
HWND FindInvalidWindow() {
    std::function<HWND(HWND)> visit = [&](HWND window) -> HWND {
        const WindowState* state = WS::State(window);
        if (state == nullptr || state->destroying || (state->style & WS_VISIBLE) == 0 ||
            state->placement == Placement::Minimized) {
            return 0;
        }
        if (!state->invalid.IsEmpty()) {
            return window;
        }
        for (auto it = state->children.rbegin(); it != state->children.rend(); ++it) {
            if (HWND found = visit(*it)) {
                return found;
            }
        }
        return 0;
    };
    const std::vector<HWND> levels = WS::TopLevels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if (HWND found = visit(*it)) {
            return found;
        }
    }
    return 0;
}

void SendPaint(HWND window) {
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
}

} // namespace

void SetDeviceContextProvider(IDeviceContextProvider* provider) {
    g_provider = provider;
}

IDeviceContextProvider* GetDeviceContextProvider() {
    return g_provider;
}

bool WindowSystem::DispatchNextPaint() {
    const HWND window = FindInvalidWindow();
    if (window == 0) {
        return false;
    }
    SendPaint(window);
    return true;
}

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
    state->erasePending = state->erasePending || erase;
    WakeUp();
}

void WindowSystem::PaintNow(HWND window) {
    const WindowState* state = State(window);
    if (state != nullptr && !state->invalid.IsEmpty() && IsVisibleOnScreen(window)) {
        SendPaint(window);
    }
}

PaintSurface GetWindowPaintSurface(HWND window) {
    WindowState* state = WS::State(window);
    if (state == nullptr || !state->native) {
        return PaintSurface{};
    }
    return state->native->Surface();
}

void PresentWindowSurface(HWND window, const RECT& changed) {
    WindowState* state = WS::State(window);
    if (state != nullptr && state->native) {
        state->native->Present(changed);
    }
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowState* state = WS::State(window);
    if (state == nullptr || paint == nullptr) {
        return nullptr;
    }
    ++state->beginPaintCount;
    paint->rcPaint = state->invalid.Bounds();
    const bool erase = state->erasePending;
    state->invalid = Region();
    state->erasePending = false;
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
    if (g_provider != nullptr && paint->hdc != nullptr) {
        g_provider->ReleaseWindowDC(window, paint->hdc);
    }
    WindowState* state = WS::State(window);
    if (state == nullptr) {
        return FALSE;
    }
    state->painting.reset();
    PresentWindowSurface(window, paint->rcPaint);
    return TRUE;
}

HDC GetDC(HWND window) {
    WindowState* state = WS::State(window);
    if (state == nullptr || g_provider == nullptr) {
        return nullptr;
    }
    return g_provider->AcquireWindowDC(window, GetWindowPaintSurface(window), ClientBounds(*state));
}

int ReleaseDC(HWND window, HDC dc) {
    if (g_provider == nullptr || dc == nullptr) {
        return 0;
    }
    g_provider->ReleaseWindowDC(window, dc);
    if (WindowState* state = WS::State(window)) {
        PresentWindowSurface(window, ClientBounds(*state));
    }
    return 1;
}
