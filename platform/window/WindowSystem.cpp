/*
 * Ties window handles to CWnd objects and keeps their geometry, z-order, visibility and
 * destruction in step with the native windows. Work enters through DispatchNext, one unit a call,
 * and reaches a window through Send, which runs its WindowProc at once. Such a handler may destroy
 * windows, so a state pointer is looked up again by handle after a send. A top-level rectangle is
 * in screen coordinates, a child's in its parent's client coordinates, and the client rectangle is
 * relative to the window's own corner. The registry, queue, timers and loops are function-local
 * statics shared by all callers.
 */
#include "platform/window/WindowSystem.h"

#include "platform/base/Check.h"
#include "platform/base/Clock.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/DispatchGuard.h"
#include "platform/base/Gbk.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"

#include <algorithm>

namespace {

struct Registry {
    std::unordered_map<HWND, CWnd*> windows;
    HWND nextId = 2; // 0 is "no window", 1 is HWND_BOTTOM
    int nextOrder = 0;
    std::vector<HWND> topLevels; // topmost first
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// These values stand for z-order places where a window handle is expected, so Register must not
// give them out as ids.
bool IsMarker(HWND window) {
    return window == HWND_TOP || window == HWND_BOTTOM || window == HWND_TOPMOST ||
           window == HWND_NOTOPMOST;
}

bool IsTopmostBand(const WindowState& state) {
    return (state.exStyle & WS_EX_TOPMOST) != 0;
}

} // namespace

// ---- registry

HWND WindowSystem::Register(CWnd* object) {
    Registry& registry = TheRegistry();
    // Ids grow and are not handed out again while the counter lasts, so a stale handle does
    // not resolve to a newer window.
    HWND id = registry.nextId;
    // After 0x7FFFFFFF the count starts again at 2, and from then on ids still in use have to be
    // skipped.
    while (registry.windows.count(id) > 0 || IsMarker(id) || id == 0) {
        id = id >= 0x7FFFFFFFu ? 2 : id + 1;
    }
    registry.nextId = id >= 0x7FFFFFFFu ? 2 : id + 1;
    registry.windows[id] = object;
    return id;
}

void WindowSystem::Rebind(HWND window, CWnd* object) {
    // Only the map entry changes. State reads m_state of the object found here, so the state has
    // to be moved to the new object separately.
    TheRegistry().windows[window] = object;
}

void WindowSystem::Unregister(HWND window) {
    TheRegistry().windows.erase(window);
}

CWnd* WindowSystem::Find(HWND window) {
    const auto& windows = TheRegistry().windows;
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second;
}

WindowState* WindowSystem::State(HWND window) {
    CWnd* object = Find(window);
    // Null has two causes, an unknown handle or an object that holds no state; callers treat both
    // as no window.
    return object == nullptr ? nullptr : object->m_state.get();
}

std::vector<HWND>& WindowSystem::TopLevels() {
    return TheRegistry().topLevels;
}

std::vector<HWND> WindowSystem::AllWindows() {
    std::vector<std::pair<int, HWND>> ordered;
    for (const auto& [hwnd, object] : TheRegistry().windows) {
        // The hash map has no dependable order, so the windows are sorted by creation, with the
        // handle deciding between equal numbers.
        ordered.push_back({object->m_state->createdOrder, hwnd});
    }
    std::sort(ordered.begin(), ordered.end());
    std::vector<HWND> result;
    for (const auto& entry : ordered) {
        result.push_back(entry.second);
    }
    return result;
}

// ---- geometry

POINT WindowSystem::ScreenOrigin(HWND window) {
    const WindowState* state = State(window);
    if (state == nullptr) {
        return POINT{};
    }
    // A child at (10, 20) whose parent's client area starts at screen point (101, 71) gets (111,
    // 91). The two origin functions call each other up the parents until a top-level window ends
    // the climb.
    POINT origin{state->rect.left, state->rect.top};
    if (!IsTopLevel(*state)) {
        const POINT parent = ClientScreenOrigin(state->parent);
        origin.x += parent.x;
        origin.y += parent.y;
    }
    return origin;
}

POINT WindowSystem::ClientScreenOrigin(HWND window) {
    const WindowState* state = State(window);
    POINT origin = ScreenOrigin(window);
    if (state != nullptr) {
        origin.x += state->client.left;
        origin.y += state->client.top;
    }
    return origin;
}

bool WindowSystem::IsVisibleOnScreen(HWND window) {
    // Climbs the parents: one hidden or minimised window on the way hides all beneath it. At the
    // top-level window the owners are checked too, and the climb stops.
    for (const WindowState* state = State(window); state != nullptr;
         state = IsTopLevel(*state) ? nullptr : State(state->parent)) {
        if ((state->style & WS_VISIBLE) == 0 || state->placement == Placement::Minimized) {
            return false;
        }
        if (IsTopLevel(*state) && OwnerMinimized(*state)) {
            return false;
        }
    }
    // For an unknown handle the loop never runs, so this line is what makes the answer false.
    return State(window) != nullptr;
}

bool WindowSystem::OwnerMinimized(const WindowState& state) {
    // Windows owned by a minimised window are off the screen with it, and come back with it.
    for (const WindowState* owner = State(state.owner); owner != nullptr;
         owner = State(owner->owner)) {
        if (owner->placement == Placement::Minimized) {
            return true;
        }
    }
    return false;
}

void WindowSystem::ApplyVisibility(HWND window) {
    WindowState* state = State(window);
    if (state == nullptr) {
        return;
    }
    // Comes before the check for a native window, because a child has none but may still have
    // hosted controls to show or hide.
    SyncHostedControls(window);
    if (!state->native) {
        return;
    }
    const bool shown = (state->style & WS_VISIBLE) != 0 &&
                       state->placement != Placement::Minimized && !OwnerMinimized(*state);
    // Only the window's own minimising is reported. A window hidden because its owner is minimised
    // is just made invisible.
    state->native->SetMinimized((state->style & WS_VISIBLE) != 0 &&
                                state->placement == Placement::Minimized);
    state->native->SetVisible(shown);
    // Visibility depends on the owners, so a change is passed on to owned windows, and by
    // recursion to theirs. The copy keeps the walk valid if the list changes during the calls.
    for (HWND other : std::vector<HWND>(TopLevels())) {
        const WindowState* owned = State(other);
        if (owned != nullptr && owned->owner == window) {
            ApplyVisibility(other);
        }
    }
}

void WindowSystem::ApplyGeometry(HWND window) {
    WindowState* state = State(window);
    if (state != nullptr && state->native) {
        state->native->SetGeometry(state->rect, state->client);
        // The caption and close box are worked out from the rectangles, so new geometry needs a
        // new frame.
        ApplyFrame(window);
    }
}

namespace {

// The caption strip: between the side borders, down to the line above the client area.
RECT CaptionRect(const WindowState& state) {
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; testing for
    // non-zero would give a caption to a window with only a border.
    if ((state.style & WS_CAPTION) != WS_CAPTION || !WindowSystem::IsTopLevel(state)) {
        return RECT{};
    }
    const int width = state.rect.right - state.rect.left;
    // The left border serves for the top and right as well: with client.left 1, client.top 21 and
    // a width of 200, the strip is (1, 1) to (199, 20).
    return RECT{state.client.left, state.client.left, width - state.client.left,
                std::max<LONG>(state.client.left, state.client.top - 1)};
}

} // namespace

RECT WindowSystem::CloseBoxRect(const WindowState& state) {
    const RECT caption = CaptionRect(state);
    if ((state.style & WS_SYSMENU) == 0 || caption.bottom - caption.top < 8) {
        return RECT{};
    }
    // A square a little wider than high, inset from the strip's top, bottom and right.
    const int height = caption.bottom - caption.top - 6;
    // For a strip from (1, 1) to (199, 20) the height is 19 - 6 = 13 and the width 15, so the box
    // is (182, 4) to (197, 17). The lowest strip allowed, 8 pixels, leaves a height of 2.
    const int width = height + 2;
    return RECT{caption.right - 2 - width, caption.top + 3, caption.right - 2,
                caption.top + 3 + height};
}

void WindowSystem::ApplyFrame(HWND window) {
    WindowState* state = State(window);
    if (state == nullptr || !state->native) {
        return;
    }
    // A snapshot of styles, text and activation: when one of them changes, the native window shows
    // it only after another call.
    NativeFrame frame;
    if ((state->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0) {
        frame.border = state->client.left;
    }
    frame.caption = CaptionRect(*state);
    frame.closeBox = CloseBoxRect(*state);
    frame.title = GbkToUtf8(state->text);
    frame.active = CWnd::GetActiveWindow() == state->object;
    state->native->SetFrame(frame);
}

// Returns the live list, not a copy: inserting or erasing through the reference changes the
// z-order itself. The window must be registered, and so must the parent of a child.
std::vector<HWND>& WindowSystem::Siblings(HWND window) {
    WindowState* state = State(window);
    JUNQI_CHECK(state != nullptr) << "window " << window << " is not registered";
    if (IsTopLevel(*state)) {
        return TopLevels();
    }
    WindowState* parent = State(state->parent);
    JUNQI_CHECK(parent != nullptr)
        << "child window " << window << " outlived its parent " << state->parent;
    return parent->children;
}

std::vector<HWND>::iterator WindowSystem::FindSibling(std::vector<HWND>& siblings, HWND window) {
    const auto found = std::find(siblings.begin(), siblings.end(), window);
    JUNQI_CHECK(found != siblings.end()) << "window " << window << " is missing from its z-order";
    return found;
}

void WindowSystem::Restack(HWND window) {
    const WindowState* state = State(window);
    if (state == nullptr) {
        return;
    }
    if (!IsTopLevel(*state)) {
        // Siblings are composed in their order: the area of the moved one is composed again, and
        // the hosted controls are stacked in it too.
        RepaintCovered(window);
        RaiseHostedControls(window);
        return;
    }
    // Raising from the bottom up leaves the natives in the recorded order.
    const std::vector<HWND>& levels = TopLevels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        const WindowState* level = State(*it);
        if (level != nullptr && level->native) {
            level->native->Raise();
        }
    }
}

void WindowSystem::BringToTop(HWND window) {
    WindowState* state = State(window);
    if (state == nullptr) {
        return;
    }
    if (!IsTopLevel(*state)) {
        auto& siblings = Siblings(window);
        siblings.erase(FindSibling(siblings, window));
        // The front of the list is the top of the order.
        siblings.insert(siblings.begin(), window);
        Restack(window);
        return;
    }
    // Top-level windows: the topmost band lies above the others, and a window's owned windows
    // (and theirs) stay directly above it, in their present order.
    std::vector<HWND>& levels = TopLevels();
    std::vector<HWND> group{window};
    // Passes repeat until one adds nothing, since an owned window can be listed before its owner
    // is in the group. If A owns B, B owns C and the list is C, B, A, the first pass adds B and
    // the second C.
    for (bool grown = true; grown;) {
        grown = false;
        for (HWND candidate : levels) {
            const WindowState* other = State(candidate);
            if (other != nullptr &&
                std::find(group.begin(), group.end(), other->owner) != group.end() &&
                std::find(group.begin(), group.end(), candidate) == group.end()) {
                group.push_back(candidate);
                grown = true;
            }
        }
    }
    std::vector<HWND> ordered; // topmost first
    for (HWND candidate : levels) {
        if (candidate != window &&
            std::find(group.begin(), group.end(), candidate) != group.end()) {
            ordered.push_back(candidate);
        }
    }
    // The raised window goes in last, which makes it the lowest of its group.
    ordered.push_back(window);
    for (HWND member : group) {
        // The whole group leaves the list before any member returns, so the places found below
        // count only the other windows.
        levels.erase(std::remove(levels.begin(), levels.end(), member), levels.end());
    }
    // Inserted from the lowest up, each at the top of its band, so the later ones land above the
    // earlier. With T topmost in the list T, X and a group B over A, neither topmost, A gives T,
    // A, X and then B gives T, B, A, X.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        auto position = levels.begin();
        if (!IsTopmostBand(*State(*it))) {
            while (position != levels.end() && IsTopmostBand(*State(*position))) {
                ++position;
            }
        }
        levels.insert(position, *it);
    }
    Restack(window);
}

void WindowSystem::SetTopmost(HWND window, bool topmost) {
    WindowState* state = State(window);
    if (state == nullptr || !IsTopLevel(*state)) {
        return;
    }
    auto mark = [&](HWND target) {
        WindowState* marked = State(target);
        // Windows already in the wanted band are skipped, which spares the native call.
        if (marked == nullptr || ((marked->exStyle & WS_EX_TOPMOST) != 0) == topmost) {
            return;
        }
        marked->exStyle =
            topmost ? (marked->exStyle | WS_EX_TOPMOST) : (marked->exStyle & ~WS_EX_TOPMOST);
        if (marked->native) {
            marked->native->SetStaysOnTop(topmost);
        }
    };
    // An owned window stays above its owner, so the windows it owns go with it; leaving the band,
    // its owners leave it as well.
    std::vector<HWND> owned{window};
    // Runs by index because push_back may move the vector's elements. The windows added are
    // visited in turn, so indirectly owned ones are found too.
    for (std::size_t i = 0; i < owned.size(); ++i) {
        for (HWND candidate : TopLevels()) {
            const WindowState* other = State(candidate);
            if (other != nullptr && other->owner == owned[i]) {
                owned.push_back(candidate);
            }
        }
    }
    for (HWND target : owned) {
        mark(target);
    }
    HWND raised = window;
    if (!topmost) {
        for (HWND owner = state->owner; State(owner) != nullptr; owner = State(owner)->owner) {
            mark(owner);
            raised = owner;
        }
    }
    // When the band is left, this is the outermost owner; BringToTop takes its owned windows
    // along, the given window among them.
    BringToTop(raised);
}

RECT WindowSystem::DefaultClientRect(const WindowState& state, const RECT& windowRect) {
    // The non-client area the layer reserves: the frame or border on every side, and the
    // caption above the client area. The layer draws none of it (native windows are frameless);
    // it only keeps the geometry that the game code computes with.
    int side = 0;
    if ((state.style & WS_THICKFRAME) != 0) {
        side = GetSystemMetrics(SM_CXFRAME);
    } else if ((state.style & WS_BORDER) != 0 || (state.style & WS_DLGFRAME) != 0) {
        side = GetSystemMetrics(SM_CXBORDER);
    }
    int top = side;
    if ((state.style & WS_CAPTION) == WS_CAPTION) {
        // With a side of 1, a border metric of 1 and a caption metric of 19, the client area
        // starts at row 21. The added border line is the one CaptionRect leaves free below the
        // strip.
        top = side + GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
    }
    RECT client{windowRect.left + side, windowRect.top + top, windowRect.right - side,
                windowRect.bottom - side};
    // A window smaller than its borders gets an empty client area instead of one with a negative
    // size.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    // Menus have no place in this geometry, so a request with one fails and leaves the rectangle
    // as it was.
    if (rect == nullptr || menu) {
        return FALSE;
    }
    WindowState state;
    state.style = style;
    state.exStyle = exStyle;
    // The reserved area is the same on every side but the top, so one trial gives its sizes.
    const RECT trial{0, 0, 1000, 1000};
    const RECT client = WindowSystem::DefaultClientRect(state, trial);
    // If the trial's client area is (1, 21) to (999, 999), a wanted client area of (0, 0) to (300,
    // 200) becomes a window of (-1, -21) to (301, 201).
    rect->left -= client.left;
    rect->top -= client.top;
    rect->right += trial.right - client.right;
    rect->bottom += trial.bottom - client.bottom;
    return TRUE;
}

void WindowSystem::SetWindowRect(HWND window, const RECT& rect, bool sendMessages) {
    WindowState* state = State(window);
    if (state == nullptr) {
        return;
    }
    const RECT oldRect = state->rect;
    const int oldWidth = state->client.right - state->client.left;
    const int oldHeight = state->client.bottom - state->client.top;

    NCCALCSIZE_PARAMS params;
    // Entry 0 goes in as the new window rectangle and comes back as the client rectangle in the
    // same coordinates; entries 1 and 2 tell the handler the old ones.
    params.rgrc[0] = rect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = state->client;
    Send(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    // The handler may have destroyed the window, which would leave the earlier pointer dangling.
    state = State(window);
    if (state == nullptr) {
        return;
    }
    RECT client = params.rgrc[0];
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    state->rect = rect;
    // Stored relative to the window's corner, so a pure move leaves it unchanged: a client area at
    // (101, 71) in a window at (100, 50) is kept as (1, 21).
    state->client = RECT{client.left - rect.left, client.top - rect.top, client.right - rect.left,
                         client.bottom - rect.top};
    // The place of hosted controls in the window and beneath it, in top-level coordinates.
    SyncHostedControls(window);
    const int width = state->client.right - state->client.left;
    const int height = state->client.bottom - state->client.top;
    // Compares client sizes, while moved compares the outer rectangle. A change of border alone
    // can therefore count as resized with the window in its old place.
    const bool resized = width != oldWidth || height != oldHeight;
    const bool moved = rect.left != oldRect.left || rect.top != oldRect.top ||
                       rect.right != oldRect.right || rect.bottom != oldRect.bottom;
    if (IsTopLevel(*state)) {
        ApplyGeometry(window);
        if (resized) {
            // A new size gives a new surface: everything is painted again.
            InvalidateClient(window, nullptr, true);
        }
    } else if ((moved || resized) && (state->style & WS_VISIBLE) != 0) {
        // The parent shows again where the child was and is composed under it where it is; the
        // child is painted anew, over what now lies beneath it.
        const Region old = Region::FromRect(oldRect);
        // The old rectangle is already in the parent's client coordinates, so it is passed on
        // without a shift.
        InvalidateClient(state->parent, &old, true);
        RepaintCovered(window);
        InvalidateClient(window, nullptr, true);
    }
    if (!sendMessages) {
        return;
    }
    if (rect.left != oldRect.left || rect.top != oldRect.top) {
        // WM_MOVE carries the corner of the client area, not of the window. MAKELPARAM keeps 16
        // bits of each value, so a receiver has to read them as signed: -5 arrives as 0xFFFB.
        const POINT origin{state->client.left + rect.left, state->client.top + rect.top};
        Send(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    // The WM_MOVE handler may have destroyed the window, hence the new lookup.
    if (resized && State(window) != nullptr) {
        const WPARAM type =
            State(window)->placement == Placement::Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Send(window, WM_SIZE, type, MAKELPARAM(width, height));
    }
}

// ---- destruction

void WindowSystem::Destroy(HWND window) {
    WindowState* state = State(window);
    // The flag makes a nested call harmless, such as one from the window's own WM_DESTROY handler.
    if (state == nullptr || state->destroying) {
        return;
    }
    // Owned windows go first, as on the system: a dialog owned by the frame dies before it.
    for (HWND owned : std::vector<HWND>(TopLevels())) {
        // The walk uses a copy, since each Destroy takes entries out of the real list. A handle
        // that died along with an earlier one has no state and is passed over.
        const WindowState* other = State(owned);
        if (other != nullptr && other->owner == window) {
            Destroy(owned);
        }
    }
    // Handlers of the owned windows have run and may have destroyed this window as well.
    state = State(window);
    if (state == nullptr) {
        return;
    }
    if (!IsTopLevel(*state) && (state->style & WS_VISIBLE) != 0) {
        RepaintCovered(window); // the parent shows again where the child was
    }
    // From here on Post refuses the window and a second Destroy returns at once. While its owned
    // windows were going, it could still be posted to.
    state->destroying = true;
    if ((state->style & WS_VISIBLE) != 0 && state->native) {
        state->native->SetVisible(false);
    }
    EndLoopsOf(window);

    // WM_DESTROY reaches the window before its children; WM_NCDESTROY the children first.
    std::function<void(HWND)> sendDestroy = [&](HWND target) {
        Send(target, WM_DESTROY, 0, 0);
        // The children are read after the send, so those the handler has destroyed or added are
        // accounted for.
        if (WindowState* current = State(target)) {
            for (HWND child : std::vector<HWND>(current->children)) {
                if (WindowState* childState = State(child)) {
                    // Set before the child's own WM_DESTROY, so a handler that calls Destroy on
                    // the child does not start a second run.
                    childState->destroying = true;
                    EndLoopsOf(child);
                    sendDestroy(child);
                }
            }
        }
    };
    sendDestroy(window);

    // Takes the tree down from the leaves: each window is finished only after its children, and is
    // looked up again because their handlers have run in between.
    std::function<void(HWND)> finish = [&](HWND target) {
        WindowState* current = State(target);
        if (current == nullptr) {
            return;
        }
        for (HWND child : std::vector<HWND>(current->children)) {
            finish(child);
        }
        current = State(target);
        if (current == nullptr) {
            return;
        }
        // Timers, queued messages and input are cleared while the handle still resolves. The
        // destroying flag keeps later posts out, so the queue stays free of this window.
        Timers().KillAll(target);
        DropQueuedMessages(target);
        ForgetInputWindow(target);
        if (IsTopLevel(*current)) {
            auto& levels = TopLevels();
            levels.erase(std::remove(levels.begin(), levels.end(), target), levels.end());
        } else if (WindowState* parent = State(current->parent)) {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), target), siblings.end());
        }
        CWnd* object = current->object;
        // The object has to outlive this message, because its state is taken from it next. The
        // place for it to delete itself is PostNcDestroy.
        Send(target, WM_NCDESTROY, 0, 0);
        // The native window goes after its children's (finished above) and before the object
        // may delete itself.
        std::unique_ptr<WindowState> dead = std::move(object->m_state);
        // Once the handle is gone from the registry, a message sent to it while the hosted and
        // native parts close reaches nobody.
        Unregister(target);
        object->m_hWnd = 0;
        dead->hosted.reset();
        dead->native.reset();
        CWinApp* app = AfxGetApp();
        // Decided before PostNcDestroy, after which the object may no longer exist; the flag is
        // all that is needed then.
        const bool wasMainWindow = app != nullptr && app->m_pMainWnd == object;
        if (wasMainWindow) {
            app->m_pMainWnd = nullptr;
        }
        object->PostNcDestroy();
        if (wasMainWindow) {
            PostQuitMessage(0);
        }
    };
    finish(window);
}

// ---- messages

std::vector<MSG>& WindowSystem::CurrentMessages() {
    // The messages being handled at this moment, the innermost last: a Send made inside a handler
    // adds its own on top.
    static std::vector<MSG> stack;
    return stack;
}

LRESULT WindowSystem::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = Find(window);
    if (object == nullptr) {
        // An unknown or destroyed window answers 0, so callers need not check the handle first.
        return 0;
    }
    MSG current;
    current.hwnd = window;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    current.time = static_cast<DWORD>(GetClock().NowMs());
    auto& stack = CurrentMessages();
    stack.push_back(current);
    // Cutting the stack back to this depth also removes entries of nested sends that were left by
    // an exception.
    const std::size_t depth = stack.size();
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    // The object may be gone now; only the stack is touched.
    stack.resize(depth - 1);
    return result;
}

std::deque<MSG>& WindowSystem::PostedQueue() {
    static std::deque<MSG> queue;
    return queue;
}

TimerTable& WindowSystem::Timers() {
    static TimerTable timers;
    return timers;
}

std::map<UINT_PTR, TIMERPROC>& WindowSystem::ThreadTimerProcs() {
    // Callbacks of timers that have no window, by timer id; DispatchNext looks here when a tick
    // carries window 0.
    static std::map<UINT_PTR, TIMERPROC> procs;
    return procs;
}

bool WindowSystem::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Find(window) == nullptr || State(window) == nullptr || State(window)->destroying) {
        DebugTrace("PostMessage: window %u does not exist; message 0x%X not posted",
                   static_cast<unsigned>(window), message);
        return false;
    }
    MSG posted;
    posted.hwnd = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = static_cast<DWORD>(GetClock().NowMs());
    PostedQueue().push_back(posted);
    // A loop may be waiting in the backend and would otherwise not notice the message until
    // something else ended the wait.
    WakeUp();
    return true;
}

namespace {
std::unordered_map<UINT, std::function<void(const MSG&)>>& DiscardHandlers() {
    static std::unordered_map<UINT, std::function<void(const MSG&)>> handlers;
    return handlers;
}

void Discard(const std::vector<MSG>& dropped) {
    for (const MSG& message : dropped) {
        const auto handler = DiscardHandlers().find(message.message);
        if (handler != DiscardHandlers().end()) {
            // A copy: the handler may replace itself while it runs.
            const std::function<void(const MSG&)> release = handler->second;
            release(message);
        }
    }
}
} // namespace

void SetDiscardedMessageHandler(UINT message, std::function<void(const MSG&)> handler) {
    // An empty function removes the handler for the message.
    if (handler) {
        DiscardHandlers()[message] = std::move(handler);
    } else {
        DiscardHandlers().erase(message);
    }
}

void WindowSystem::DropQueuedMessages(HWND window) {
    auto& queue = PostedQueue();
    std::vector<MSG> dropped;
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->hwnd == window) {
            dropped.push_back(*it);
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    // Handlers run only after the walk is over: one that posts would add to the queue and
    // invalidate its iterators.
    Discard(dropped);
}

void WindowSystem::DropAllQueuedMessages() {
    // Taken out first: a handler that posts again starts a fresh queue.
    std::deque<MSG> queue;
    queue.swap(PostedQueue());
    Discard(std::vector<MSG>(queue.begin(), queue.end()));
}

bool WindowSystem::PreTranslate(MSG& message) {
    // Offers the message to the target first and then to each parent up to the top-level window;
    // the first to return true uses it up. Owners are not asked.
    for (HWND target = message.hwnd; target != 0;) {
        CWnd* object = Find(target);
        if (object == nullptr) {
            break;
        }
        if (object->PreTranslateMessage(&message)) {
            return true;
        }
        // PreTranslateMessage may have destroyed the window, in which case the climb ends here.
        const WindowState* state = State(target);
        if (state == nullptr || IsTopLevel(*state)) {
            break;
        }
        target = state->parent;
    }
    return false;
}

void WindowSystem::DispatchMessage(MSG& message) {
    if (!PreTranslate(message)) {
        // PreTranslateMessage works on this same message, so changes it made are what gets sent.
        Send(message.hwnd, message.message, message.wParam, message.lParam);
    }
}

// Runs at most one unit and returns true if there was one; false means nothing is ready and the
// caller may wait. Posted messages go before input, input before painting and painting before
// timers, so a steady flow of posts holds the others back.
bool WindowSystem::DispatchNext() {
    // Each unit is taken off its queue before its handler runs, so a handler that throws loses
    // only its own work (CallGuarded traces it) and the next unit follows.
    auto& queue = PostedQueue();
    if (!queue.empty()) {
        MSG message = queue.front();
        queue.pop_front();
        CallGuarded("posted message", [&] { DispatchMessage(message); });
        return true;
    }
    bool dispatched = false;
    // A call that CallGuarded reports as failed also counts as a unit, since dispatched may not
    // have been set by then.
    if (!CallGuarded("input", [&] { dispatched = DispatchNextInput(); }) || dispatched) {
        return true;
    }
    if (DispatchNextPaint()) {
        return true;
    }
    // The timer is re-armed before its handler runs, so a handler that kills it or sets it anew
    // has the last word.
    if (auto tick = Timers().TakeDue(GetClock().NowMs())) {
        MSG message;
        message.hwnd = tick->window;
        message.message = WM_TIMER;
        message.wParam = tick->id;
        message.time = static_cast<DWORD>(GetClock().NowMs());
        if (message.hwnd == 0) {
            const auto found = ThreadTimerProcs().find(message.wParam);
            if (found != ThreadTimerProcs().end()) {
                // Copied out because the callback may remove its own entry while it runs.
                const TIMERPROC proc = found->second;
                CallGuarded("timer", [&] { proc(0, WM_TIMER, message.wParam, message.time); });
            }
            // The tick has been used up even if no callback was found, so it counts as work done.
            return true;
        }
        CallGuarded("timer", [&] { DispatchMessage(message); });
        return true;
    }
    return false;
}

std::vector<LoopFrame*>& WindowSystem::Loops() {
    static std::vector<LoopFrame*> loops;
    return loops;
}

void WindowSystem::EndLoopsOf(HWND window) {
    for (LoopFrame* frame : Loops()) {
        // A loop that has already ended keeps its result; the others get -1. The loop itself is
        // not left here, it is only marked.
        if (frame->owner == window && !frame->ended) {
            frame->ended = true;
            frame->result = -1;
        }
    }
    // Lets a loop that is waiting for events wake and find its mark.
    WakeUp();
}

void WindowSystem::WakeUp() {
    GetWindowBackend().WakeUp();
}
