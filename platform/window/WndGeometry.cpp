/*
 * Changes and reports where a window is, how it is shown, how it is stacked and what outline and
 * alpha it has, and converts points between client and screen coordinates. The methods work on the
 * window's WindowState record and leave moving, stacking and activating to WindowSystem.
 * ShowWindow switches between the normal, maximised and minimised placements, and SetWindowPos
 * combines a move, a resize, a restack and a show or hide in one call. Both send messages whose
 * handlers may destroy the window, so they look the state up again by handle after such steps. The
 * CWnd methods for points, shape and alpha forward to the handle-based functions of the same name.
 */
#include "platform/window/Wnd.h"

#include "platform/window/Application.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

using WS = WindowSystem;

namespace {

// Needs a live window, and for a child a live parent, since neither state is tested. A top-level
// window starts from the screen grown by its frame width on each side: with a frame of 4 on a
// 1024x768 screen it gets (-4, -4, 1028, 772), which puts the side frames just off the screen. The
// window may change these figures in WM_GETMINMAXINFO.
RECT MaximizedRect(HWND window) {
    WindowState* state = WS::State(window);
    if (!WS::IsTopLevel(*state)) {
        // A maximised child fills its parent's client area.
        const WindowState* parent = WS::State(state->parent);
        return RECT{0, 0, parent->client.right - parent->client.left,
                    parent->client.bottom - parent->client.top};
    }
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int side = state->client.left;
    MINMAXINFO info;
    info.ptMaxSize = POINT{screenWidth + 2 * side, screenHeight + 2 * side};
    info.ptMaxPosition = POINT{-side, -side};
    info.ptMinTrackSize = POINT{0, 0};
    info.ptMaxTrackSize = info.ptMaxSize;
    WS::Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The smaller of the two maxima applies, but the minimum wins over both: a maximum size of
    // 1032 and a track limit of 800 give 800, and a minimum of 900 would raise that to 900.
    const LONG width =
        std::max(info.ptMinTrackSize.x, std::min(info.ptMaxSize.x, info.ptMaxTrackSize.x));
    const LONG height =
        std::max(info.ptMinTrackSize.y, std::min(info.ptMaxSize.y, info.ptMaxTrackSize.y));
    return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + width,
                info.ptMaxPosition.y + height};
}

} // namespace

// Sends WM_SIZE with the window's placement and client size (also after creation, Wnd.cpp).
void SendSize(HWND window) {
    const WindowState* state = WS::State(window);
    if (state == nullptr) {
        return;
    }
    const WPARAM type = state->placement == Placement::Maximized   ? SIZE_MAXIMIZED
                        : state->placement == Placement::Minimized ? SIZE_MINIMIZED
                                                                   : SIZE_RESTORED;
    // Minimising leaves the stored rectangles as they were, so the 0 by 0 reported for a minimised
    // window has to be set here.
    const int width = type == SIZE_MINIMIZED ? 0 : state->client.right - state->client.left;
    const int height = type == SIZE_MINIMIZED ? 0 : state->client.bottom - state->client.top;
    WS::Send(window, WM_SIZE, type, MAKELPARAM(width, height));
}

// ---- show state, geometry, z-order

BOOL CWnd::ShowWindow(int command) {
    // The result tells whether WS_VISIBLE was set before the call, not whether the call succeeded.
    WindowState* state = m_state.get();
    if (state == nullptr) {
        return FALSE;
    }
    // The handle is copied because a handler run below may destroy the window and delete this
    // object; from there on the window is reached through `self`.
    const HWND self = m_hWnd;
    const bool wasVisible = (state->style & WS_VISIBLE) != 0;
    const Placement before = state->placement;
    bool show = true;
    bool activate = false;
    switch (command) {
    case SW_HIDE:
        show = false;
        break;
    case SW_RESTORE:
        // Only a minimised window looks at restoreMaximized; a maximised one falls through and
        // returns to its normal rectangle.
        if (before == Placement::Minimized && state->restoreMaximized) {
            // A window minimised from its maximised placement comes back maximised.
            activate = true;
            state->placement = Placement::Maximized;
            WS::SetWindowRect(self, MaximizedRect(self), true);
            break;
        }
        [[fallthrough]];
    case SW_SHOWNORMAL:
        activate = true;
        // restoreRect is written when the window leaves the normal placement, so for a window that
        // is already normal it may be out of date and must not be applied.
        if (before != Placement::Normal) {
            state->placement = Placement::Normal;
            WS::SetWindowRect(self, state->restoreRect, true);
        }
        break;
    case SW_SHOWMAXIMIZED:
        activate = true;
        // Saved from the normal placement alone. A window at (10, 10, 210, 110) that is maximised
        // and then minimised still has that rectangle in restoreRect, so SW_SHOWNORMAL brings it
        // back there.
        if (before == Placement::Normal) {
            state->restoreRect = state->rect;
        }
        state->placement = Placement::Maximized;
        WS::SetWindowRect(self, MaximizedRect(self), true);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        if (before == Placement::Normal) {
            state->restoreRect = state->rect;
        }
        // Minimising a window twice must not clear the flag: the second time `before` is
        // Minimized, and the comparison would give false.
        if (before != Placement::Minimized) {
            state->restoreMaximized = before == Placement::Maximized;
        }
        state->placement = Placement::Minimized;
        break;
    case SW_SHOW:
        activate = true;
        break;
    default:
        break; // SW_SHOWNA, SW_SHOWNOACTIVATE: shown as it is, not activated
    }
    state = WS::State(self);
    if (state == nullptr) {
        return wasVisible;
    }
    // WM_SHOWWINDOW goes out before the style bit changes, so its handler still sees the old
    // visibility.
    if (show != wasVisible) {
        WS::Send(self, WM_SHOWWINDOW, show, 0);
        state = WS::State(self);
        if (state == nullptr) {
            return wasVisible;
        }
        state->style = show ? (state->style | WS_VISIBLE) : (state->style & ~WS_VISIBLE);
        // A child is composed over its parent: the area it covers is composed again.
        WS::RepaintCovered(self);
    }
    WS::ApplyVisibility(self);
    // Going from maximised to normal sends nothing from here; that change is left to the
    // SetWindowRect call above.
    if (state->placement != before &&
        (before == Placement::Minimized || state->placement == Placement::Minimized ||
         state->placement == Placement::Maximized)) {
        // Minimising and coming back always say so, even when the size stays.
        SendSize(self);
    }
    if (!show) {
        WS::ForgetInputWindow(self);
    }
    // The state is looked up again because the WM_SIZE handler may have destroyed the window. The
    // placement test matters for SW_SHOW, which asks for activation but leaves a minimised window
    // minimised.
    if (WS::State(self) != nullptr && show && activate && WS::IsTopLevel(*WS::State(self)) &&
        WS::State(self)->placement != Placement::Minimized) {
        WS::ActivateTopLevel(self);
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd != 0 && WS::IsVisibleOnScreen(m_hWnd);
}

BOOL CWnd::IsIconic() const {
    return m_state && m_state->placement == Placement::Minimized;
}

BOOL CWnd::IsZoomed() const {
    return m_state && m_state->placement == Placement::Maximized;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!m_state) {
        return;
    }
    // Rectangles are stored by their edges: x 10, y 20, width 100 and height 50 become (10, 20,
    // 110, 70).
    WS::SetWindowRect(m_hWnd, RECT{x, y, x + width, y + height}, true);
    if (repaint && WS::State(m_hWnd) != nullptr) {
        Invalidate(TRUE);
    }
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect != nullptr) {
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   repaint);
    }
}

// FALSE means that there was no window, or that it was destroyed while being moved.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowState* state = m_state.get();
    if (state == nullptr) {
        return FALSE;
    }
    const HWND self = m_hWnd;
    // Starts from the current rectangle, so whatever a flag excludes keeps its value: (10, 10,
    // 110, 60) moved to (30, 40) with SWP_NOSIZE becomes (30, 40, 130, 90).
    RECT rect = state->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    const RECT& old = state->rect;
    // An unchanged rectangle is not set again unless SWP_FRAMECHANGED asks for it.
    if ((flags & SWP_FRAMECHANGED) != 0 || rect.left != old.left || rect.top != old.top ||
        rect.right != old.right || rect.bottom != old.bottom) {
        WS::SetWindowRect(self, rect, true);
    }
    state = WS::State(self);
    if (state == nullptr) {
        return FALSE;
    }
    if ((flags & SWP_NOZORDER) == 0) {
        // A null `insertAfter` means the top, so a caller that wants to keep the z-order must pass
        // SWP_NOZORDER.
        const HWND after = insertAfter != nullptr ? insertAfter->GetSafeHwnd() : HWND_TOP;
        // Topmost applies to top-level windows; for a child either marker just raises it above its
        // siblings.
        if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            if (WS::IsTopLevel(*state)) {
                WS::SetTopmost(self, after == HWND_TOPMOST);
            } else {
                WS::BringToTop(self);
            }
        } else if (after == HWND_TOP) {
            WS::BringToTop(self);
        } else {
            // The list runs from topmost to bottommost, and the window is taken out before the new
            // place is looked up. Putting C after A in [A, B, C] leaves [A, B] and then gives [A,
            // C, B]. A handle that is not among the siblings puts the window at the bottom.
            std::vector<HWND>& siblings = WS::Siblings(self);
            siblings.erase(WS::FindSibling(siblings, self));
            auto position = after == HWND_BOTTOM
                                ? siblings.end()
                                : std::find(siblings.begin(), siblings.end(), after);
            if (position != siblings.end()) {
                ++position;
            }
            siblings.insert(position, self);
            WS::Restack(self);
        }
    }
    // SWP_SHOWWINDOW wins when both flags are given, and it shows the window without activating
    // it.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(SW_SHOWNA);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT rect) const {
    if (rect == nullptr) {
        return;
    }
    if (!m_state) {
        *rect = RECT{};
        return;
    }
    // The stored rectangle of a child is relative to its parent, so it supplies just the size; the
    // position comes from the screen origin.
    const POINT origin = WS::ScreenOrigin(m_hWnd);
    *rect = RECT{origin.x, origin.y, origin.x + (m_state->rect.right - m_state->rect.left),
                 origin.y + (m_state->rect.bottom - m_state->rect.top)};
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (rect == nullptr) {
        return;
    }
    *rect = m_state ? RECT{0, 0, m_state->client.right - m_state->client.left,
                           m_state->client.bottom - m_state->client.top}
                    : RECT{};
}

// Without a native window this and the three conversions below leave the coordinates unchanged.
void CWnd::ClientToScreen(LPPOINT point) const {
    if (point != nullptr && m_state) {
        const POINT origin = WS::ClientScreenOrigin(m_hWnd);
        point->x += origin.x;
        point->y += origin.y;
    }
}

void CWnd::ClientToScreen(LPRECT rect) const {
    if (rect != nullptr && m_state) {
        const POINT origin = WS::ClientScreenOrigin(m_hWnd);
        *rect = RECT{rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                     rect->bottom + origin.y};
    }
}

void CWnd::ScreenToClient(LPPOINT point) const {
    if (point != nullptr && m_state) {
        const POINT origin = WS::ClientScreenOrigin(m_hWnd);
        point->x -= origin.x;
        point->y -= origin.y;
    }
}

void CWnd::ScreenToClient(LPRECT rect) const {
    if (rect != nullptr && m_state) {
        const POINT origin = WS::ClientScreenOrigin(m_hWnd);
        *rect = RECT{rect->left - origin.x, rect->top - origin.y, rect->right - origin.x,
                     rect->bottom - origin.y};
    }
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to != nullptr ? to->GetSafeHwnd() : 0, points, count);
}

// Treats the RECT as two consecutive POINTs, left/top and right/bottom, which relies on the order
// of its fields. A null `rect` is skipped by the loop in the function called.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to != nullptr ? to->GetSafeHwnd() : 0,
                      reinterpret_cast<LPPOINT>(rect), 2);
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    const POINT source = from != 0 ? WS::ClientScreenOrigin(from) : POINT{};
    const POINT target = to != 0 ? WS::ClientScreenOrigin(to) : POINT{};
    // With client origins (100, 50) and (30, 20) the offset is (70, 30), so point (5, 5) becomes
    // (75, 35).
    const int dx = source.x - target.x;
    const int dy = source.y - target.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Each offset is cut to 16 bits, so a negative one must be read back as a signed word: -70 is
    // returned as 0xFFBA.
    return static_cast<int>(MAKELPARAM(dx, dy));
}

// The alternate owner is ignored. A window larger than the area gets a negative position: 1200
// wide on a 1024 screen starts at -88.
void CWnd::CenterWindow(CWnd*) {
    if (!m_state) {
        return;
    }
    const int width = m_state->rect.right - m_state->rect.left;
    const int height = m_state->rect.bottom - m_state->rect.top;
    int areaWidth = GetSystemMetrics(SM_CXSCREEN);
    int areaHeight = GetSystemMetrics(SM_CYSCREEN);
    if (!WS::IsTopLevel(*m_state)) {
        // A child is centred in its parent's client area, a top-level window on the screen.
        const WindowState* parent = WS::State(m_state->parent);
        areaWidth = parent->client.right - parent->client.left;
        areaHeight = parent->client.bottom - parent->client.top;
    }
    SetWindowPos(nullptr, (areaWidth - width) / 2, (areaHeight - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() {
    if (m_state) {
        WS::BringToTop(m_hWnd);
    }
}

// Called on a child, this activates the top-level window that contains it.
BOOL CWnd::SetForegroundWindow() {
    CWnd* top = GetTopLevelParent();
    if (top == nullptr) {
        return FALSE;
    }
    WS::ActivateTopLevel(top->m_hWnd);
    return TRUE;
}

CWnd* CWnd::SetActiveWindow() {
    // Read before the activation, which may change it.
    CWnd* previous = GetActiveWindow();
    SetForegroundWindow();
    return previous;
}

// ---- shape and transparency

int CWnd::SetWindowRgn(HRGN region, BOOL redraw) {
    return ::SetWindowRgn(m_hWnd, region, redraw);
}

BOOL SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    WindowState* state = WS::State(window);
    if (state == nullptr) {
        DeleteObject(region);
        return FALSE;
    }
    if (region != nullptr) {
        // The shape is stored before the handle is deleted; the caller must not use or delete the
        // handle after this call.
        state->shape = region->region;
        DeleteObject(region);
    } else {
        state->shape.reset();
    }
    if (state->native) {
        state->native->SetShape(state->shape ? &*state->shape : nullptr);
        if (redraw) {
            WS::InvalidateClient(window, nullptr, true);
        }
    } else {
        // A child's shape cuts its part of the composed picture: what it no longer covers shows
        // its parent, whatever `redraw` says.
        WS::RepaintCovered(window);
    }
    return TRUE;
}

BOOL CWnd::SetLayeredWindowAttributes(DWORD colorKey, BYTE alpha, DWORD flags) {
    return ::SetLayeredWindowAttributes(m_hWnd, colorKey, alpha, flags);
}

BOOL SetLayeredWindowAttributes(HWND window, DWORD, BYTE alpha, DWORD flags) {
    WindowState* state = WS::State(window);
    // A colour key refuses the whole call, so an alpha passed along with it is not applied either.
    if (state == nullptr || (state->exStyle & WS_EX_LAYERED) == 0 || (flags & LWA_COLORKEY) != 0) {
        return FALSE;
    }
    if ((flags & LWA_ALPHA) != 0) {
        state->alpha = alpha;
        if (state->native) {
            state->native->SetOpacity(alpha);
        }
    }
    return TRUE;
}

// ---- handle-based calls

BOOL ShowWindow(HWND window, int command) {
    CWnd* object = WS::Find(window);
    // FALSE also stands for a window that was hidden before, so it does not prove that the handle
    // is dead.
    return object != nullptr ? object->ShowWindow(command) : FALSE;
}
