/*
 * Tracks which parts of a window need repainting and triggers the painting. The invalidate calls
 * turn a rectangle or region into a call to WindowSystem::InvalidateClient, with null standing for
 * the whole client area. UpdateWindow and RedrawWindow can then paint at once through PaintNow.
 */
#include "platform/window/Wnd.h"

#include "platform/window/WindowSystem.h"

using WS = WindowSystem;

// ---- painting

void CWnd::Invalidate(BOOL erase) {
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (WS::State(window) == nullptr) {
        return FALSE;
    }
    if (rect == nullptr) {
        WS::InvalidateClient(window, nullptr, erase != 0);
    } else {
        const Region area = Region::FromRect(*rect);
        WS::InvalidateClient(window, &area, erase != 0);
    }
    return TRUE;
}

void CWnd::InvalidateRgn(CRgn* region, BOOL erase) {
    if (!m_state) {
        return;
    }
    // A region object that holds no region is treated like null and invalidates the whole client
    // area.
    if (region == nullptr || region->GetSafeHandle() == nullptr) {
        WS::InvalidateClient(m_hWnd, nullptr, erase != 0);
    } else {
        WS::InvalidateClient(m_hWnd, &region->GetSafeHandle()->region, erase != 0);
    }
}

int CWnd::GetUpdateRgn(CRgn* region, BOOL) {
    const WindowState* state = WS::State(m_hWnd);
    if (state == nullptr || region == nullptr || region->GetSafeHandle() == nullptr) {
        return ERROR;
    }
    // Hands out a copy; the window's own update region is left as it was, so asking doesn't
    // validate anything.
    region->GetSafeHandle()->region = state->invalid;
    return state->invalid.Complexity();
}

void CWnd::ValidateRect(LPCRECT rect) {
    if (!m_state) {
        return;
    }
    if (rect == nullptr) {
        m_state->invalid = Region();
        // The pending erase is dropped only when everything is validated; after a partial
        // validation the rest may still need its background.
        m_state->erasePending = false;
    } else {
        m_state->invalid = Region::Combine(m_state->invalid, Region::FromRect(*rect), RGN_DIFF);
    }
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL UpdateWindow(HWND window) {
    if (WS::State(window) == nullptr) {
        return FALSE;
    }
    WS::PaintNow(window);
    return TRUE;
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags) {
    if (!m_state) {
        return FALSE;
    }
    const HWND self = m_hWnd;
    std::function<void(HWND, bool)> visit = [&](HWND window, bool whole) {
        if (WS::State(window) == nullptr) {
            return;
        }
        if ((flags & RDW_INVALIDATE) != 0) {
            const bool erase = (flags & RDW_ERASE) != 0;
            // A region takes precedence over a rectangle. Both are in the coordinates of the
            // window the call was made on, so children are invalidated whole.
            if (!whole && region != nullptr && region->GetSafeHandle() != nullptr) {
                WS::InvalidateClient(window, &region->GetSafeHandle()->region, erase);
            } else if (!whole && rect != nullptr) {
                const Region area = Region::FromRect(*rect);
                WS::InvalidateClient(window, &area, erase);
            } else {
                WS::InvalidateClient(window, nullptr, erase);
            }
        }
        if ((flags & RDW_ALLCHILDREN) != 0) {
            for (HWND child : std::vector<HWND>(WS::State(window)->children)) {
                visit(child, true);
            }
        }
    };
    visit(self, false);
    // Painting is a second pass, so the whole tree is marked before the first paint handler runs.
    // RDW_ERASENOW paints fully, just like RDW_UPDATENOW.
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0) {
        std::function<void(HWND)> paint = [&](HWND window) {
            WS::PaintNow(window);
            // Paint handlers may destroy windows, so the state is looked up again after painting
            // and the children are walked from a copy.
            if ((flags & RDW_ALLCHILDREN) != 0 && WS::State(window) != nullptr) {
                for (HWND child : std::vector<HWND>(WS::State(window)->children)) {
                    paint(child);
                }
            }
        };
        paint(self);
    }
    return TRUE;
}

void CWnd::SetBackgroundPixel(std::uint32_t pixel) {
    if (m_state) {
        // The top byte is forced to 0xFF: 0x00336699 is stored as 0xFF336699. Setting a colour
        // also switches on the fill in WM_ERASEBKGND.
        m_state->background = pixel | 0xFF000000u;
        m_state->erases = true;
    }
}
