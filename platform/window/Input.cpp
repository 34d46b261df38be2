/*
 * Turns what the backends report about mouse, keyboard and hosted controls into window messages.
 * The Report functions only queue an event and wake the loop; DispatchNextInput later takes one
 * event and routes it by pointer position, capture or focus. Capture, focus, activation, hover and
 * drags all live in one shared InputState, which the public functions at the end change too. A
 * message sent on the way can run a handler that destroys windows or moves the focus, which is why
 * handles are looked up again after many of the sends. ForgetInputWindow must run while the
 * window's state and parent chain still exist.
 */
#include "platform/window/Input.h"

#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/window/Application.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

using WS = WindowSystem;

namespace {

// One struct serves all kinds of event. The boolean flags at the top choose the route in
// DispatchNextInput, and an event with none of them set is a mouse event.
struct InputEvent {
    bool key = false;
    bool leftWindows = false;
    bool character = false;
    bool hostedFocus = false;
    bool hostedNotification = false;
    HWND window = 0; // of a hosted control's event
    int code = 0;
    char32_t codePoint = 0;
    POINT screen;
    MouseAction action = MouseAction::Move;
    MouseButton button = MouseButton::None;
    WPARAM modifiers = 0;
    UINT virtualKey = 0;
    bool down = false;
    bool autoRepeat = false;
};

// Windows are kept as handles, with 0 for none, so that each use can look up whether the window
// still exists. A new handle field here also needs clearing in ForgetInputWindow.
struct InputState {
    std::deque<InputEvent> queue;
    WPARAM buttons = 0; // MK_LBUTTON / MK_RBUTTON held
    POINT cursor;
    HWND capture = 0;
    HWND focus = 0;
    HWND hostedFocus = 0; // the window whose hosted control has the keyboard
    bool shiftHeld = false;
    bool tabNavigated = false; // the last key pressed was a Tab that moved the focus
    HWND active = 0;
    HWND hover = 0;      // the window the pointer was last over
    HWND leaveWatch = 0; // TrackMouseEvent(TME_LEAVE)
    HCURSOR cursorShape = IDC_ARROW;
    // A caption drag started by WM_NCLBUTTONDOWN: the window and the last pointer position.
    HWND dragWindow = 0;
    POINT dragLast;
    // The window whose close box the left button went down on.
    HWND closePressWindow = 0;
    // The last left press, for double clicks.
    HWND lastPressWindow = 0;
    POINT lastPressPoint;
    std::uint64_t lastPressTime = 0;
};

// Built on first use, so a call made during the start-up of another source file still finds it
// constructed.
InputState& Input() {
    static InputState state;
    return state;
}

// The walk stops at the top-level window, so a disabled owner does not disable the windows it
// owns. A handle without a state gives true; existence has to be tested separately.
bool IsEnabledChain(HWND window) {
    for (WindowState* state = WS::State(window); state != nullptr;
         state = WS::IsTopLevel(*state) ? nullptr : WS::State(state->parent)) {
        if ((state->style & WS_DISABLED) != 0) {
            return false;
        }
    }
    return true;
}

// The deepest visible, enabled child under a point given in `window`'s client coordinates.
// The deepest window under a point of `window`'s client area. A child that answers WM_NCHITTEST
// with HTTRANSPARENT (a static label) lets the point through to the siblings beneath it and to
// its parent.
HWND DescendTo(HWND window, POINT client, POINT screen) {
    const WindowState* state = WS::State(window);
    // The first child that accepts the point wins and the search never comes back to its siblings,
    // so the order of this list decides which of two overlapping children is hit.
    for (HWND child : state->children) {
        const WindowState* childState = WS::State(child);
        if (childState == nullptr || (childState->style & WS_VISIBLE) == 0 ||
            (childState->style & WS_DISABLED) != 0 || childState->destroying) {
            continue;
        }
        const RECT& rect = childState->rect;
        if (client.x < rect.left || client.x >= rect.right || client.y < rect.top ||
            client.y >= rect.bottom) {
            continue;
        }
        // Three coordinate systems follow each other here. A client point (50, 40) in a child at
        // (20, 30) is (30, 10) in the child's window, which its shape is tested in; with a client
        // area starting at (1, 1) the next level down gets (29, 9).
        const POINT inWindow{client.x - rect.left, client.y - rect.top};
        if (childState->shape && !childState->shape->Contains(inWindow.x, inWindow.y)) {
            continue;
        }
        // Asked last, once the cheaper tests have passed, because it runs the child's own message
        // handling. The message carries screen coordinates.
        if (WS::Send(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) {
            continue;
        }
        const RECT& inner = childState->client;
        if (inWindow.x < inner.left || inWindow.x >= inner.right || inWindow.y < inner.top ||
            inWindow.y >= inner.bottom) {
            return child; // its non-client area
        }
        return DescendTo(child, POINT{inWindow.x - inner.left, inWindow.y - inner.top}, screen);
    }
    return window;
}

// The window must exist, as its state is used unchecked. The right and bottom edges lie outside.
bool InClientArea(HWND window, POINT screen) {
    const WindowState* state = WS::State(window);
    const POINT origin = WS::ClientScreenOrigin(window);
    return screen.x >= origin.x && screen.y >= origin.y &&
           screen.x < origin.x + (state->client.right - state->client.left) &&
           screen.y < origin.y + (state->client.bottom - state->client.top);
}

void PostLeaveIfLeft(HWND now) {
    InputState& input = Input();
    if (input.leaveWatch != 0 && input.leaveWatch != now) {
        const HWND watched = input.leaveWatch;
        // A watch reports once: it is cleared before the message is posted, and the window has to
        // call TrackMouseEvent again for the next leave.
        input.leaveWatch = 0;
        WS::Post(watched, WM_MOUSELEAVE, 0, 0);
    }
}

// Children have no native window: the shape is set on the top-level window they lie in.
void ApplyCursor() {
    InputState& input = Input();
    // If that top-level window has no native window, the shape is only remembered in cursorShape.
    if (WindowState* state = WS::State(WS::TopLevelOf(input.hover));
        state != nullptr && state->native) {
        state->native->SetCursorShape(input.cursorShape);
    }
}

// The message's screen position comes from the stored cursor, so RouteMouse updates that first.
// The point given is packed as it is: client coordinates for client messages, screen coordinates
// for the two non-client ones.
void Deliver(HWND target, UINT message, WPARAM wParam, POINT client) {
    MSG msg;
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = MAKELPARAM(client.x, client.y);
    msg.time = static_cast<DWORD>(GetClock().NowMs());
    msg.pt = Input().cursor;
    WS::DispatchMessage(msg);
}

void RouteMouse(const InputEvent& event) {
    InputState& input = Input();
    // Position and held buttons are brought up to date before any early return below, so they stay
    // right even for events that a drag or a disabled window swallows.
    input.cursor = event.screen;
    const WPARAM buttonFlag = event.button == MouseButton::Left    ? MK_LBUTTON
                              : event.button == MouseButton::Right ? MK_RBUTTON
                                                                   : 0;
    if (event.action == MouseAction::Press) {
        input.buttons |= buttonFlag;
    } else if (event.action == MouseAction::Release) {
        input.buttons &= ~buttonFlag;
    }

    if (input.dragWindow != 0) {
        // The caption drag owns the pointer until the left button comes up.
        if (event.action == MouseAction::Move) {
            CWnd* window = WS::Find(input.dragWindow);
            WindowState* state = WS::State(input.dragWindow);
            if (window != nullptr && state != nullptr) {
                // The window moves by the distance since the last event: a pointer going from
                // (100, 50) to (104, 47) moves it by 4 and -3.
                const int dx = event.screen.x - input.dragLast.x;
                const int dy = event.screen.y - input.dragLast.y;
                window->SetWindowPos(nullptr, state->rect.left + dx, state->rect.top + dy, 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            input.dragLast = event.screen;
        } else if (event.action == MouseAction::Release && event.button == MouseButton::Left) {
            input.dragWindow = 0;
        }
        // No window gets a mouse message during a drag, not even for the release that ends it.
        return;
    }

    // The capturing window gets the event wherever the pointer is; otherwise the window under it
    // does, which may be none.
    HWND target = input.capture != 0 ? input.capture : WS::HitTest(event.screen);
    PostLeaveIfLeft(target);
    if (target != input.hover) {
        // Entering another window shows its class cursor (the arrow unless its class says).
        input.hover = target;
        const WindowState* hovered = WS::State(target);
        input.cursorShape =
            hovered != nullptr && hovered->classCursor != 0 ? hovered->classCursor : IDC_ARROW;
        ApplyCursor();
    }
    if (target == 0) {
        return;
    }
    // DescendTo already passes over disabled children, so this is what stops input to a disabled
    // top-level window.
    if (input.capture == 0 && !IsEnabledChain(target)) {
        return; // a disabled window (a modal dialog's owner) takes no input
    }
    if (event.action == MouseAction::Press && input.capture == 0) {
        WS::ActivateTopLevel(WS::TopLevelOf(target));
        // Activation sends messages, and a handler may have destroyed the target. The origin is
        // taken only afterwards, since a handler may also have moved it.
        if (WS::State(target) == nullptr) {
            return;
        }
    }
    const POINT origin = WS::ClientScreenOrigin(target);
    const POINT client{event.screen.x - origin.x, event.screen.y - origin.y};
    // The held buttons are already updated, so a press includes its own button and a release no
    // longer does.
    const WPARAM flags = input.buttons | event.modifiers;

    // With a capture this part is skipped: the capturing window gets client messages even for
    // points outside it, with coordinates that can be negative or past its size.
    if (input.capture == 0 && !InClientArea(target, event.screen)) {
        // Only the close box and the caption answer in the non-client area: a release over the
        // close box it was pressed on closes, a press on the rest of the caption starts the move.
        const WindowState* state = WS::State(target);
        const POINT windowOrigin = WS::ScreenOrigin(target);
        const RECT closeBox = WS::CloseBoxRect(*state);
        const bool inCloseBox = event.screen.x >= windowOrigin.x + closeBox.left &&
                                event.screen.x < windowOrigin.x + closeBox.right &&
                                event.screen.y >= windowOrigin.y + closeBox.top &&
                                event.screen.y < windowOrigin.y + closeBox.bottom;
        if (event.button == MouseButton::Left && event.action != MouseAction::Move) {
            // Read before the next line overwrites it, as the release has to see the window that
            // its press recorded.
            const bool closing = input.closePressWindow == target && inCloseBox;
            input.closePressWindow = event.action == MouseAction::Press && inCloseBox ? target : 0;
            if (closing && event.action == MouseAction::Release) {
                Deliver(target, WM_NCLBUTTONUP, HTCLOSE, event.screen);
                return;
            }
            // A press on the close box must not go on to start a caption drag, although the box
            // lies in the caption.
            if (inCloseBox) {
                return;
            }
        }
        // The caption is the band just above the client area. With metrics of 19 and 1 and a
        // client origin at y = 130 it covers 110 to 129. The style is compared with the whole mask
        // because WS_CAPTION combines more than one bit.
        const bool inCaption =
            (state->style & WS_CAPTION) == WS_CAPTION && event.screen.y < origin.y &&
            event.screen.y >=
                origin.y - (GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER));
        if (inCaption && event.action == MouseAction::Press && event.button == MouseButton::Left) {
            Deliver(target, WM_NCLBUTTONDOWN, HTCAPTION, event.screen);
        }
        return;
    }

    switch (event.action) {
    case MouseAction::Move:
        Deliver(target, WM_MOUSEMOVE, flags, client);
        break;
    case MouseAction::Press:
        if (event.button == MouseButton::Left) {
            const std::uint64_t now = GetClock().NowMs();
            // A double click needs the same window, the time limit and a small distance from the
            // first press; a metric of 4 allows 2 pixels either way.
            const bool isDouble = input.lastPressWindow == target &&
                                  now - input.lastPressTime <= GetDoubleClickTime() &&
                                  std::abs(event.screen.x - input.lastPressPoint.x) <=
                                      GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                                  std::abs(event.screen.y - input.lastPressPoint.y) <=
                                      GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            if (isDouble) {
                // Forgetting the press makes a third quick one count as single again: down,
                // double, down.
                input.lastPressWindow = 0;
                Deliver(target, WM_LBUTTONDBLCLK, flags, client);
            } else {
                // Stored before the delivery, so that a handler whose actions lead to
                // ForgetInputWindow can still have it cleared.
                input.lastPressWindow = target;
                input.lastPressTime = now;
                input.lastPressPoint = event.screen;
                Deliver(target, WM_LBUTTONDOWN, flags, client);
            }
        } else if (event.button == MouseButton::Right) {
            Deliver(target, WM_RBUTTONDOWN, flags, client);
        }
        break;
    case MouseAction::Release:
        if (event.button == MouseButton::Left) {
            Deliver(target, WM_LBUTTONUP, flags, client);
        } else if (event.button == MouseButton::Right) {
            Deliver(target, WM_RBUTTONUP, flags, client);
        }
        break;
    }
}

bool IsTabStop(const WindowState& state) {
    // In Win32, WS_TABSTOP has the same bit as WS_MAXIMIZEBOX, so on a top-level window the bit
    // does not mean a tab stop.
    return !WS::IsTopLevel(state) && (state.style & WS_TABSTOP) != 0;
}

// The shown and enabled tab stops under `window`, in creation order.
void CollectTabStops(HWND window, std::vector<std::pair<int, HWND>>& stops) {
    const WindowState* state = WS::State(window);
    for (HWND child : state->children) {
        const WindowState* childState = WS::State(child);
        // A hidden or disabled child is skipped together with everything inside it.
        if (childState == nullptr || childState->destroying ||
            (childState->style & WS_VISIBLE) == 0 || (childState->style & WS_DISABLED) != 0) {
            continue;
        }
        if (IsTabStop(*childState)) {
            // The pairs are gathered in child order; the creation order comes from the sort in
            // NavigateTabStops, which uses the first value of each pair.
            stops.push_back({childState->createdOrder, child});
        }
        CollectTabStops(child, stops);
    }
}

// Tab and Shift+Tab from `from`: true when the key moved (or could have moved) the focus.
bool NavigateTabStops(HWND from, bool backwards) {
    const WindowState* state = WS::State(from);
    if (state == nullptr || (!IsTabStop(*state) && !WS::IsTopLevel(*state))) {
        return false;
    }
    std::vector<std::pair<int, HWND>> stops;
    CollectTabStops(WS::TopLevelOf(from), stops);
    if (stops.empty()) {
        return false;
    }
    std::sort(stops.begin(), stops.end());
    const auto current = std::find_if(stops.begin(), stops.end(),
                                      [from](const auto& stop) { return stop.second == from; });
    std::size_t next = 0;
    // The starting window is not among the stops when it is the top-level window itself: Tab then
    // begins at the first stop and Shift+Tab at the last.
    if (current == stops.end()) {
        next = backwards ? stops.size() - 1 : 0;
    } else {
        const std::size_t index = static_cast<std::size_t>(current - stops.begin());
        // Both directions wrap around. With 3 stops, forwards from 2 gives 0 and backwards from 0
        // gives (0 + 2) % 3 = 2; adding the size first keeps the unsigned index from going below
        // zero.
        next = backwards ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    }
    ::SetFocus(stops[next].second);
    // With a single stop the focus stays where it is, yet the key still counts as used.
    return true;
}

void RouteKey(const InputEvent& event) {
    InputState& input = Input();
    // Shift is recorded before the target is checked, so it stays right while no window can take
    // keys.
    if (event.virtualKey == VK_SHIFT) {
        input.shiftHeld = event.down;
    }
    if (event.down) {
        // Each press clears the flag, so it speaks only of the latest key; a release leaves it
        // alone.
        input.tabNavigated = false;
    }
    const HWND target = input.focus != 0 ? input.focus : input.active;
    if (WS::State(target) == nullptr || !IsEnabledChain(target)) {
        return;
    }
    // Repeat count 1; bit 30 the previous key state; bit 31 set for a release.
    LPARAM lParam = 1;
    // A first press gives 1, a repeat 0x40000001 and a release 0xC0000001.
    if (event.autoRepeat || !event.down) {
        lParam |= LPARAM{1} << 30;
    }
    if (!event.down) {
        lParam |= static_cast<LPARAM>(DWORD{1} << 31);
    }
    MSG msg;
    msg.hwnd = target;
    msg.message = event.down ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = event.virtualKey;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(GetClock().NowMs());
    msg.pt = input.cursor;
    if (event.down && event.virtualKey == VK_TAB) {
        // As a dialog does: the tab stops take Tab before the window sees it.
        const bool backwards = (event.modifiers & MK_SHIFT) != 0 || input.shiftHeld;
        const WindowState* state = WS::State(target);
        if (state != nullptr && (IsTabStop(*state) || WS::IsTopLevel(*state))) {
            // The window's message translation may claim the Tab before it moves the focus.
            if (WS::PreTranslate(msg)) {
                return;
            }
            if (NavigateTabStops(target, backwards)) {
                input.tabNavigated = true; // its character is the dialog's too
                return;
            }
            // With nowhere to move, the window gets the Tab as a plain key. It is sent directly,
            // since PreTranslate has already seen this message.
            WS::Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return;
        }
    }
    WS::DispatchMessage(msg);
}

// The UTF-8 form of a code point; '?' for one that is not a character.
std::string Utf8Of(char32_t c) {
    char bytes[4] = {'?', 0, 0, 0};
    std::size_t length = 1;
    // Zero, surrogates and values past 0x10FFFF keep the '?' set above.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        length = 1;
    } else if (c < 0x80) {
        bytes[0] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        length = 2;
    } else if (c < 0x10000) {
        // The top four bits go into the first byte and six into each of the others: 0x5973 becomes
        // E5 A5 B3.
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        length = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        length = 4;
    }
    return std::string(bytes, length);
}

void RouteCharacter(const InputEvent& event) {
    InputState& input = Input();
    const HWND target = input.focus != 0 ? input.focus : input.active;
    const WindowState* state = WS::State(target);
    if (state == nullptr || state->hosted || !IsEnabledChain(target)) {
        return; // a hosted control took the character itself
    }
    // The character of a Tab arrives as an event of its own after the key; when the key has moved
    // the focus, it would otherwise reach the newly focused window.
    if (event.codePoint == U'\t' && input.tabNavigated) {
        input.tabNavigated = false;
        return;
    }
    // A two-byte character goes out as two WM_CHAR messages, lead byte first. The target is fixed
    // before the loop so that both halves reach the same window even if the first one moves the
    // focus, and it is looked up each time because a handler may destroy it.
    for (const char byte : Utf8ToGbk(Utf8Of(event.codePoint))) {
        if (WS::State(target) == nullptr) {
            return;
        }
        MSG msg;
        msg.hwnd = target;
        msg.message = WM_CHAR;
        // The cast keeps a byte such as 0xC5 at 197 instead of extending a sign bit into wParam.
        msg.wParam = static_cast<unsigned char>(byte);
        msg.lParam = 1;
        msg.time = static_cast<DWORD>(GetClock().NowMs());
        msg.pt = input.cursor;
        WS::DispatchMessage(msg);
    }
}

// The control has already taken the keyboard by itself when this runs. Either the layer's focus
// follows it, or a control in a hidden or disabled window is told to let go. If both already
// agree, nothing happens.
void RouteHostedFocus(HWND window) {
    if (IsWindow(window) && Input().focus != window && IsEnabledChain(window) &&
        WS::IsVisibleOnScreen(window)) {
        ::SetFocus(window);
    } else if (WindowState* state = WS::State(window);
               state != nullptr && state->hosted && Input().hostedFocus != window) {
        // The control took the keyboard where the layer's focus cannot follow: give it back.
        state->hosted->SetFocused(false);
    }
}

void RouteHostedNotification(HWND window, int code) {
    // The event has waited in the queue, so its window may be gone or on its way out by now.
    WindowState* state = WS::State(window);
    if (state != nullptr && !state->destroying && state->hostedNotify) {
        // A copy: the handler may destroy the window.
        const std::function<void(int)> handler = state->hostedNotify;
        handler(code);
    }
}

} // namespace

void ReportMouseInput(POINT screen, MouseAction action, MouseButton button, WPARAM modifiers) {
    InputEvent event;
    event.screen = screen;
    event.action = action;
    event.button = button;
    // Only Shift and Control are taken over; the button bits come from InputState, which counts
    // presses and releases in the order they are routed.
    event.modifiers = modifiers & (MK_SHIFT | MK_CONTROL);
    Input().queue.push_back(event);
    WS::WakeUp();
}

void ReportMouseLeftWindows() {
    InputEvent event;
    event.leftWindows = true;
    Input().queue.push_back(event);
    WS::WakeUp();
}

void ReportKeyInput(UINT virtualKey, bool down, bool autoRepeat, WPARAM modifiers) {
    InputEvent event;
    event.key = true;
    event.virtualKey = virtualKey;
    event.down = down;
    event.autoRepeat = autoRepeat;
    // Shift is the only modifier that RouteKey looks at, for the direction of Tab.
    event.modifiers = modifiers & MK_SHIFT;
    Input().queue.push_back(event);
    WS::WakeUp();
}

void ReportCharInput(char32_t character) {
    InputEvent event;
    event.character = true;
    event.codePoint = character;
    Input().queue.push_back(event);
    WS::WakeUp();
}

// Queued like the other input, so the focus does not change inside the backend's own callback and
// keeps its order among keys and clicks.
void ReportHostedFocus(HWND window) {
    InputEvent event;
    event.hostedFocus = true;
    event.window = window;
    Input().queue.push_back(event);
    WS::WakeUp();
}

void ReportHostedNotification(HWND window, int code) {
    InputEvent event;
    event.hostedNotification = true;
    event.window = window;
    event.code = code;
    Input().queue.push_back(event);
    WS::WakeUp();
}

// Reflects the keys routed so far, not those still waiting in the queue.
bool IsShiftHeld() {
    return Input().shiftHeld;
}

UINT GetDoubleClickTime() {
    // In milliseconds. RouteMouse compares inclusively, so a second press exactly 500 ms later
    // still makes a double click.
    return 500;
}

bool WindowSystem::DispatchNextInput() {
    InputState& input = Input();
    if (input.queue.empty()) {
        return false;
    }
    // Copied and removed before routing, because a handler may run a message loop of its own and
    // must not meet the same event again.
    const InputEvent event = input.queue.front();
    input.queue.pop_front();
    if (event.key) {
        RouteKey(event);
    } else if (event.character) {
        RouteCharacter(event);
    } else if (event.hostedFocus) {
        RouteHostedFocus(event.window);
    } else if (event.hostedNotification) {
        RouteHostedNotification(event.window, event.code);
    } else if (event.leftWindows) {
        // A capture or a caption drag goes on outside the windows, so hover and leave watch stay
        // untouched until it is over.
        if (input.capture == 0 && input.dragWindow == 0) {
            PostLeaveIfLeft(0);
            input.hover = 0;
        }
    } else {
        RouteMouse(event);
    }
    // True says that an event was taken from the queue, even if no window wanted it.
    return true;
}

HWND WindowSystem::HitTest(POINT screen) {
    // The first top-level window that contains the point decides, so the list has to run from
    // front to back.
    for (HWND window : TopLevels()) {
        const WindowState* state = State(window);
        if (state == nullptr || state->destroying || !IsVisibleOnScreen(window)) {
            continue;
        }
        const RECT& rect = state->rect;
        if (screen.x < rect.left || screen.x >= rect.right || screen.y < rect.top ||
            screen.y >= rect.bottom) {
            continue;
        }
        if (state->shape && !state->shape->Contains(screen.x - rect.left, screen.y - rect.top)) {
            continue; // outside its shape the window below gets the point
        }
        const POINT origin = ClientScreenOrigin(window);
        // A point on the frame or caption belongs to the window itself; only the client area is
        // searched for children.
        if (!InClientArea(window, screen)) {
            return window;
        }
        return DescendTo(window, POINT{screen.x - origin.x, screen.y - origin.y}, screen);
    }
    return 0;
}

void WindowSystem::ForgetInputWindow(HWND window) {
    InputState& input = Input();
    // True for the window and for anything inside it: the walk climbs from the candidate through
    // its parents and ends at the top level, so windows merely owned by the dying one do not
    // count. It needs the states along the way, and a candidate without one gives false.
    auto inside = [&](HWND candidate) {
        for (const WindowState* state = State(candidate); state != nullptr;
             state = IsTopLevel(*state) ? nullptr : State(state->parent)) {
            if (candidate == window) {
                return true;
            }
            candidate = state->parent;
        }
        return false;
    };
    if (inside(input.capture)) {
        input.capture = 0;
    }
    if (inside(input.focus)) {
        // Cleared before the sync, which then finds no focus and takes the keyboard from the
        // hosted control. No WM_KILLFOCUS is sent.
        input.focus = 0;
        SyncHostedFocus();
    }
    if (inside(input.hover)) {
        input.hover = 0;
    }
    if (inside(input.leaveWatch)) {
        input.leaveWatch = 0;
    }
    if (inside(input.dragWindow)) {
        input.dragWindow = 0;
    }
    if (inside(input.lastPressWindow)) {
        input.lastPressWindow = 0;
    }
    if (inside(input.closePressWindow)) {
        input.closePressWindow = 0;
    }
    // Only top-level windows are stored as active, so a plain comparison is enough. No other
    // window is activated in its place.
    if (input.active == window) {
        input.active = 0;
    }
}

void WindowSystem::ActivateTopLevel(HWND window) {
    InputState& input = Input();
    WindowState* state = State(window);
    if (state == nullptr || !IsTopLevel(*state)) {
        return;
    }
    // Raised even when it is already the active window.
    BringToTop(window);
    if (input.active != window) {
        const HWND previous = input.active;
        // Set before any message goes out. SetFocus and this function call each other, and the new
        // value is what stops them from going round in circles.
        input.active = window;
        if (State(previous) != nullptr) {
            Send(previous, WM_NCACTIVATE, FALSE, 0);
        }
        // Looked up again because the message before may have destroyed the window.
        if (State(previous) != nullptr) {
            Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), static_cast<LPARAM>(window));
        }
        if (State(window) == nullptr) {
            return;
        }
        ApplyFrame(previous);
        Send(window, WM_NCACTIVATE, TRUE, 0);
        ApplyFrame(window);
        if (State(window) != nullptr && State(window)->native) {
            State(window)->native->Activate();
        }
        if (State(window) == nullptr) {
            return;
        }
        Send(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), static_cast<LPARAM>(previous));
    }
    // A focus already inside the window stays, such as one that a WM_ACTIVATE handler has just
    // given to a child.
    if (State(window) != nullptr && WS::TopLevelOf(input.focus) != window) {
        ::SetFocus(window);
    }
}

void BeginMoveDrag(HWND window) {
    InputState& input = Input();
    // A child may be passed as well; the top-level window around it is what moves.
    const HWND top = WS::TopLevelOf(window);
    const WindowState* state = WS::State(top);
    // A maximised window stays where it is, as on the system.
    if (state == nullptr || state->placement != Placement::Normal ||
        (input.buttons & MK_LBUTTON) == 0) {
        return;
    }
    input.dragWindow = top;
    input.dragLast = input.cursor;
}

HWND SetCapture(HWND window) {
    InputState& input = Input();
    const HWND previous = input.capture;
    // An invalid handle changes nothing and just returns the present holder; giving the capture up
    // is left to ReleaseCapture.
    if (IsWindow(window)) {
        input.capture = window;
        if (previous != window && IsWindow(previous)) {
            WS::Send(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(window));
        }
    }
    return previous;
}

BOOL ReleaseCapture() {
    InputState& input = Input();
    const HWND previous = input.capture;
    // Cleared before the message, so a handler that releases again finds no holder and sends
    // nothing more.
    input.capture = 0;
    if (IsWindow(previous)) {
        WS::Send(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return Input().capture;
}

HWND SetFocus(HWND window) {
    InputState& input = Input();
    const HWND previous = input.focus;
    // Zero is allowed and takes the focus away from all windows; a handle of no window is refused.
    if (window != 0 && !IsWindow(window)) {
        return 0;
    }
    if (window == previous) {
        return previous;
    }
    // The new focus is in place before WM_KILLFOCUS, so a handler that asks for it sees the new
    // window and may even move it on.
    input.focus = window;
    WS::SyncHostedFocus();
    if (IsWindow(previous)) {
        WS::Send(previous, WM_KILLFOCUS, window, 0);
    }
    // The WM_KILLFOCUS handler may have moved the focus or destroyed the window. Activation can do
    // the same, hence the further check before WM_SETFOCUS, which keeps a window that lost the
    // focus meanwhile from being told it has it.
    if (window != 0 && input.focus == window && IsWindow(window)) {
        const HWND top = WS::TopLevelOf(window);
        if (top != input.active) {
            WS::ActivateTopLevel(top);
        }
        if (input.focus == window) {
            WS::Send(window, WM_SETFOCUS, previous, 0);
        }
    }
    return previous;
}

void WindowSystem::SyncHostedFocus() {
    InputState& input = Input();
    const WindowState* focus = State(input.focus);
    // Only a focused window that hosts a control counts; for any other the keyboard goes back to
    // the layer.
    const HWND wanted = focus != nullptr && focus->hosted ? input.focus : 0;
    if (input.hostedFocus == wanted) {
        return;
    }
    // The old control lets go before the new one takes over, so the two do not hold the keyboard
    // together.
    if (WindowState* old = State(input.hostedFocus); old != nullptr && old->hosted) {
        old->hosted->SetFocused(false);
    }
    input.hostedFocus = wanted;
    if (wanted != 0) {
        State(wanted)->hosted->SetFocused(true);
    }
}

HWND GetFocus() {
    return Input().focus;
}

CWnd* CWnd::GetActiveWindow() {
    return WS::Find(Input().active);
}

CWnd* CWnd::GetForegroundWindow() {
    // The layer keeps a single active window, so this gives the same answer as GetActiveWindow.
    return WS::Find(Input().active);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (request == nullptr) {
        return FALSE;
    }
    InputState& input = Input();
    if ((request->dwFlags & TME_CANCEL) != 0) {
        // Cancelling touches the watch only if it belongs to this window, but succeeds either way.
        if (input.leaveWatch == request->hwndTrack) {
            input.leaveWatch = 0;
        }
        return TRUE;
    }
    if ((request->dwFlags & TME_LEAVE) == 0 || !IsWindow(request->hwndTrack)) {
        return FALSE;
    }
    // There is one watch for all windows: a new request replaces an older one, whose window then
    // gets no leave message.
    input.leaveWatch = request->hwndTrack;
    if (input.hover != request->hwndTrack) {
        // The pointer is already elsewhere: the leave comes at once.
        PostLeaveIfLeft(input.hover);
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr) {
        return FALSE;
    }
    *point = Input().cursor;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    InputState& input = Input();
    const HCURSOR previous = input.cursorShape;
    // The shape holds until the pointer enters another window, when RouteMouse sets that window's
    // class cursor.
    input.cursorShape = cursor;
    ApplyCursor();
    return previous;
}

HCURSOR LoadCursor(void*, HCURSOR cursorName) {
    // Only the arrow and the cross are known; other names give 0, and the first argument is
    // ignored.
    return cursorName == IDC_ARROW || cursorName == IDC_CROSS ? cursorName : 0;
}

HWND WindowFromPoint(POINT screenPoint) {
    // Uses the same search as mouse routing, so hidden, disabled and transparent children are
    // passed over here too.
    return WS::HitTest(screenPoint);
}
