/*
 * Keeps controls made by the window backend in step with the windows that host them.
 * CreateHostedControl stores a new control in the window's state, then runs a sync pass and a
 * raise pass. The sync pass walks down from a given window and pushes position, shown part,
 * visibility and enabled state to each control it finds. The raise pass begins at the top-level
 * window instead, because stacking depends on the whole tree.
 */
#include "platform/window/WindowSystem.h"

using WS = WindowSystem;

namespace {

// Enabled, and every ancestor up to and including the top-level window: a modal dialog's owner
// is disabled as a whole, and its controls take no input either.
bool EnabledChain(HWND window) {
    for (const WindowState* state = WS::State(window); state != nullptr;
         state = WS::IsTopLevel(*state) ? nullptr : WS::State(state->parent)) {
        if ((state->style & WS_DISABLED) != 0) {
            return false;
        }
    }
    return true;
}

void SyncOne(HWND window) {
    WindowState* state = WS::State(window);
    if (state == nullptr || !state->hosted) {
        return;
    }
    const WindowState* top = WS::State(WS::TopLevelOf(window));
    if (top == nullptr) {
        return;
    }
    // The control is placed relative to the top-level window's rectangle, not its parent: with the
    // top-level at (100, 50) and the client area at (130, 90) on screen, it goes to (30, 40).
    const POINT client = WS::ClientScreenOrigin(window);
    const POINT origin{top->rect.left, top->rect.top};
    const LONG left = client.x - origin.x;
    const LONG topEdge = client.y - origin.y;
    const LONG width = state->client.right - state->client.left;
    const LONG height = state->client.bottom - state->client.top;
    state->hosted->SetGeometry(RECT{left, topEdge, left + width, topEdge + height});
    POINT shownOrigin;
    Region shown = WS::ShownArea(window, WS::Extent::Client, &shownOrigin);
    // Moved into the window's own client coordinates, so that it can be compared with a rectangle
    // starting at (0, 0).
    shown.Offset(-shownOrigin.x, -shownOrigin.y);
    const bool whole = shown == Region::FromRect(RECT{0, 0, width, height});
    state->hosted->SetShownPart(whole ? nullptr : &shown);
    state->hosted->SetVisible(!state->destroying && WS::IsVisibleOnScreen(window) &&
                              !shown.IsEmpty());
    state->hosted->SetEnabled(EnabledChain(window));
}

void SyncTree(HWND window) {
    SyncOne(window);
    if (const WindowState* state = WS::State(window)) {
        // Iterates over a copy, so the loop stays valid if the child list changes while controls
        // are being updated.
        for (HWND child : std::vector<HWND>(state->children)) {
            SyncTree(child);
        }
    }
}

// Bottom-most first: a window's control goes up before those of the windows above it, and a
// parent's before its children's.
void RaiseTree(HWND window) {
    const WindowState* state = WS::State(window);
    if (state == nullptr) {
        return;
    }
    if (state->hosted) {
        state->hosted->Raise();
    }
    for (auto it = state->children.rbegin(); it != state->children.rend(); ++it) {
        RaiseTree(*it);
    }
}

} // namespace

void WindowSystem::SyncHostedControls(HWND root) {
    SyncTree(root);
}

void WindowSystem::RaiseHostedControls(HWND window) {
    RaiseTree(TopLevelOf(window));
}

IHostedControl* CWnd::CreateHostedControl(HostedKind kind,
                                          std::function<void(int)> onNotification) {
    WindowState* state = m_state.get();
    // A window hosts at most one control; a second request returns null and leaves the first in
    // place.
    if (state == nullptr || state->hosted) {
        return nullptr;
    }
    WindowState* top = WS::State(WS::TopLevelOf(m_hWnd));
    if (top == nullptr || !top->native) {
        return nullptr;
    }
    HostedControlSpec request;
    request.kind = kind;
    request.window = m_hWnd;
    request.style = state->style;
    state->hosted = GetWindowBackend().CreateHostedControl(request, *top->native);
    if (!state->hosted) {
        return nullptr;
    }
    state->hostedNotify = std::move(onNotification);
    WS::SyncHostedControls(m_hWnd);
    WS::RaiseHostedControls(m_hWnd);
    return state->hosted.get();
}

IHostedControl* CWnd::GetHostedControl() const {
    return m_state ? m_state->hosted.get() : nullptr;
}
