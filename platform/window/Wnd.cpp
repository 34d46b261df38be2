/*
 * Implements CWnd, the object through which a window is created, found, styled and asked for its
 * text. A live window is a handle registered with WindowSystem plus the WindowState that its
 * object owns in m_state; queries on an object without that state give null, zero or empty
 * results. CreateEx builds the state, registers the handle, links the window into its z-order and
 * only then sends the creation messages. Handlers run inside those sends and may destroy the
 * window, so from WM_CREATE on creation looks the handle up again before it goes on.
 */
#include "platform/window/Wnd.h"

#include "platform/base/Gbk.h"
#include "platform/window/Application.h"
#include "platform/window/WindowClasses.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstring>

// The four markers hold a z-order constant in m_hWnd and have no WindowState, so state queries on
// them answer as for a window that was never created.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

using WS = WindowSystem;

namespace {

// Gives null for a null object as well as for a handle without state, so callers need one test
// only.
WindowState* StateOf(const CWnd* window) {
    return window == nullptr ? nullptr : WS::State(window->GetSafeHwnd());
}

} // namespace

void SendSize(HWND window); // WndGeometry.cpp

CWnd::CWnd() = default;

CWnd::CWnd(HWND marker) : m_hWnd(marker) {}

// Both tests matter: a marker has a handle but no state, and an object whose window was taken over
// by SubclassWindow has neither. Only an object that still owns its window destroys it.
CWnd::~CWnd() {
    if (m_hWnd != 0 && m_state) {
        WS::Destroy(m_hWnd);
    }
}

CWnd* CWnd::FromHandle(HWND window) {
    return WS::Find(window);
}

// Takes over a live window from the object that now holds it. This object must not have a window
// yet, and the other must own a state that is not being destroyed; otherwise nothing changes and
// the result is FALSE.
BOOL CWnd::SubclassWindow(HWND window) {
    CWnd* previous = WS::Find(window);
    if (m_hWnd != 0 || previous == nullptr || previous == this || !previous->m_state ||
        previous->m_state->destroying) {
        return FALSE;
    }
    // The state moves as a whole, so style, text, children and native window survive the change of
    // object. Clearing the previous object's handle keeps its destructor from destroying the
    // window that now belongs here.
    m_state = std::move(previous->m_state);
    previous->m_hWnd = 0;
    m_state->object = this;
    m_hWnd = window;
    WS::Rebind(window, this);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    CWnd* control = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    return control != nullptr && SubclassWindow(control->GetSafeHwnd());
}

std::uintptr_t CWnd::GetControlState() const {
    return m_state ? m_state->controlState : 0;
}

void CWnd::SetControlState(std::uintptr_t value) {
    if (m_state) {
        m_state->controlState = value;
    }
}

// ---- creation and destruction

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void*) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent != nullptr ? parent->GetSafeHwnd() : 0, id, param);
}

// The other overloads end here. Returns TRUE only if the window still exists after its creation
// messages and its first showing; an object that already has a handle is refused.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT id, LPVOID param) {
    if (m_hWnd != 0) {
        return FALSE;
    }
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.hMenu = id;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // PreCreateWindow may rewrite any field, so the code below reads cs and no longer the
    // parameters.
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    const bool child = (cs.style & WS_CHILD) != 0;
    if (!child && (cs.style & WS_POPUP) == 0) {
        // An overlapped window always has a caption, whatever its creator removed.
        cs.style |= WS_CAPTION | WS_CLIPSIBLINGS;
    }
    // For a child this is the parent, which must be alive; for a top-level window it is merely the
    // candidate for owner and may be null.
    WindowState* parentState = WS::State(cs.hwndParent);
    if (child && (parentState == nullptr || parentState->destroying)) {
        return FALSE;
    }

    auto state = std::make_unique<WindowState>();
    state->object = this;
    // Only a child keeps hMenu as its id; a top-level window gets 0.
    state->id = child ? cs.hMenu : 0;
    // The show bits are held back here and acted on at the end through ShowWindow, once the window
    // has been through its creation messages.
    state->style = cs.style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    state->exStyle = cs.dwExStyle;
    state->className = cs.lpszClass != nullptr ? cs.lpszClass : "";
    state->text = cs.lpszName != nullptr ? cs.lpszName : "";
    // The rectangle stores edges, not a size: x 10 with cx 100 gives left 10 and right 110.
    state->rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    state->restoreRect = state->rect;
    state->client = RECT{0, 0, cs.cx, cs.cy};
    // A registered class without a background turns erasing off, although the background field
    // still gets the default pixel. An unknown class leaves the defaults of WindowState.
    if (const WindowClassInfo* info = FindWindowClassInfo(cs.lpszClass)) {
        state->erases = info->background.has_value();
        state->background = info->background.value_or(defaultBackgroundPixel);
        state->classCursor = info->cursor;
    }
    static int nextOrder = 0;
    state->createdOrder = nextOrder++;
    if (child) {
        state->parent = cs.hwndParent;
    } else if (parentState != nullptr) {
        // The owner of a top-level window is always a top-level window.
        CWnd* owner = WS::Find(cs.hwndParent)->GetTopLevelParent();
        state->owner = owner != nullptr ? owner->GetSafeHwnd() : 0;
    } else if ((cs.style & WS_POPUP) != 0 && AfxGetMainWnd() != nullptr &&
               AfxGetMainWnd()->GetSafeHwnd() != 0) {
        state->owner = AfxGetMainWnd()->GetSafeHwnd();
    }
    WindowState* ownerState = WS::State(state->owner);
    if (ownerState != nullptr && (ownerState->exStyle & WS_EX_TOPMOST) != 0) {
        // Kept above a topmost owner, an owned window is in the topmost band too.
        state->exStyle |= WS_EX_TOPMOST;
    }

    m_hWnd = WS::Register(this);
    m_state = std::move(state);
    // Handlers can change m_hWnd, for example by handing the window to another object, so the
    // survival checks below use this copy.
    const HWND self = m_hWnd;
    if (!child) {
        // Only top-level windows are native; children are composed into them.
        NativeWindowStyle nativeStyle;
        nativeStyle.toolWindow = (m_state->exStyle & WS_EX_TOOLWINDOW) != 0;
        nativeStyle.staysOnTop = (m_state->exStyle & WS_EX_TOPMOST) != 0;
        m_state->native = GetWindowBackend().CreateNativeWindow(
            self, ownerState != nullptr ? ownerState->native.get() : nullptr, nativeStyle);
        m_state->native->SetTitle(GbkToUtf8(m_state->text));
    }
    // parentState and ownerState are raw pointers, last used before the first message goes out,
    // since a handler could destroy the windows they describe. A new child goes to the front of
    // the list, which is the top of the z-order.
    if (child) {
        parentState->children.insert(parentState->children.begin(), self);
    } else {
        WS::TopLevels().push_back(self);
        WS::BringToTop(self);
    }

    WS::Send(self, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
    // Places the window without size and move messages; these follow by hand once WM_CREATE has
    // accepted the window.
    WS::SetWindowRect(self, m_state->rect, false);
    WS::InvalidateClient(self, nullptr, true);
    // A result of -1 refuses the window. The handler may have destroyed it already, so it is
    // destroyed here only if its state is still found.
    if (WS::Send(self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (WS::State(self) != nullptr) {
            WS::Destroy(self);
        }
        return FALSE;
    }
    WindowState* created = WS::State(self);
    if (created == nullptr) {
        return FALSE;
    }
    created->created = true;
    SendSize(self);
    if (WS::State(self) == nullptr) {
        return FALSE;
    }
    // WM_MOVE carries the client area's corner, not the window's: a rect.left of 100 and a
    // client.left of 3 give 103.
    POINT origin{m_state->rect.left + m_state->client.left,
                 m_state->rect.top + m_state->client.top};
    WS::Send(self, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (WS::State(self) == nullptr) {
        return FALSE;
    }
    // Maximizing wins when both show bits are set.
    if ((cs.style & WS_MAXIMIZE) != 0) {
        ShowWindow((cs.style & WS_VISIBLE) != 0 ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    } else if ((cs.style & WS_MINIMIZE) != 0) {
        ShowWindow(SW_SHOWMINIMIZED);
    } else if ((cs.style & WS_VISIBLE) != 0) {
        ShowWindow(SW_SHOW);
    }
    return WS::State(self) != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == 0 || !m_state) {
        return FALSE;
    }
    WS::Destroy(m_hWnd);
    return TRUE;
}

// ---- tree

CWnd* CWnd::GetParent() const {
    const WindowState* state = m_state.get();
    if (state == nullptr) {
        return nullptr;
    }
    return WS::Find(WS::IsTopLevel(*state) ? state->owner : state->parent);
}

CWnd* CWnd::GetOwner() const {
    const WindowState* state = m_state.get();
    if (state == nullptr) {
        return nullptr;
    }
    return WS::IsTopLevel(*state) ? WS::Find(state->owner) : WS::Find(state->parent);
}

// Climbs parent links and stops at the first window that is not a child, which may be this one.
// Null means that the chain led to a missing window or to an object without state.
CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* window = this;
    while (window != nullptr && window->m_state && !WS::IsTopLevel(*window->m_state)) {
        window = WS::Find(window->m_state->parent);
    }
    return window != nullptr && window->m_state ? const_cast<CWnd*>(window) : nullptr;
}

// Searches direct children only, topmost first, so of two children with the same id the upper one
// is found.
CWnd* CWnd::GetDlgItem(int id) const {
    if (!m_state) {
        return nullptr;
    }
    for (HWND child : m_state->children) {
        const WindowState* state = WS::State(child);
        if (state != nullptr && static_cast<int>(state->id) == id) {
            return WS::Find(child);
        }
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return m_state ? static_cast<int>(m_state->id) : 0;
}

// Knows the first child, the first sibling and the next sibling down the z-order; other commands
// give null. With siblings 5, 8, 9, the next of 8 is 9 and the next of 9 is null.
CWnd* CWnd::GetWindow(UINT command) const {
    if (!m_state) {
        return nullptr;
    }
    if (command == GW_CHILD) {
        return m_state->children.empty() ? nullptr : WS::Find(m_state->children.front());
    }
    const std::vector<HWND>& siblings = WS::Siblings(m_hWnd);
    if (command == GW_HWNDFIRST) {
        return siblings.empty() ? nullptr : WS::Find(siblings.front());
    }
    if (command == GW_HWNDNEXT) {
        auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
        if (it != siblings.end() && ++it != siblings.end()) {
            return WS::Find(*it);
        }
    }
    return nullptr;
}

// Climbs from the given window, so a grandchild counts but the window itself does not. The climb
// ends at a top-level window, so being owned does not make a window a child.
BOOL CWnd::IsChild(const CWnd* window) const {
    for (const WindowState* state = StateOf(window); state != nullptr && !WS::IsTopLevel(*state);
         state = WS::State(state->parent)) {
        if (state->parent == m_hWnd && m_hWnd != 0) {
            return TRUE;
        }
    }
    return FALSE;
}

// A null argument matches everything. Names must match byte for byte, and the first match in the
// top-level list wins.
CWnd* CWnd::FindWindow(LPCTSTR className, LPCTSTR windowName) {
    for (HWND window : WS::TopLevels()) {
        const WindowState* state = WS::State(window);
        if (state == nullptr || state->destroying) {
            continue;
        }
        if (className != nullptr && state->className != className) {
            continue;
        }
        if (windowName != nullptr && state->text != windowName) {
            continue;
        }
        return WS::Find(window);
    }
    return nullptr;
}

// ---- styles, text, state

DWORD CWnd::GetStyle() const {
    return m_state ? m_state->style : 0;
}

DWORD CWnd::GetExStyle() const {
    return m_state ? m_state->exStyle : 0;
}

// A bit in both masks ends up set, because add is applied last. The result tells whether the style
// changed, not whether the call succeeded.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    if (!m_state) {
        return FALSE;
    }
    const DWORD before = m_state->style;
    // Visibility changes go through ShowWindow; the other bits are plain state.
    m_state->style = ((before & ~remove) | add) & ~WS_VISIBLE;
    m_state->style |= before & WS_VISIBLE;
    // The four added flags hold position, size, z-order and activation still, so the zeros passed
    // as coordinates have no effect.
    if (flags != 0) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return before != m_state->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    if (!m_state) {
        return FALSE;
    }
    const DWORD before = m_state->exStyle;
    m_state->exStyle = (before & ~remove) | add;
    if (((before ^ m_state->exStyle) & WS_EX_TOPMOST) != 0 && WS::IsTopLevel(*m_state)) {
        const bool topmost = (m_state->exStyle & WS_EX_TOPMOST) != 0;
        m_state->exStyle ^= WS_EX_TOPMOST; // SetTopmost moves the band with the owned windows
        WS::SetTopmost(m_hWnd, topmost);
    }
    // Opacity belongs to the layered style: dropping that style makes the window fully opaque
    // again, in the state and in the native window.
    if (((before ^ m_state->exStyle) & WS_EX_LAYERED) != 0 &&
        (m_state->exStyle & WS_EX_LAYERED) == 0) {
        m_state->alpha = 255;
        if (m_state->native) {
            m_state->native->SetOpacity(255);
        }
    }
    if (flags != 0) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return before != m_state->exStyle;
}

// Returns whether the window was disabled before the call, and sends WM_ENABLE only on a real
// change.
BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_state) {
        return FALSE;
    }
    const BOOL wasDisabled = (m_state->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) {
        return wasDisabled;
    }
    m_state->style = enable ? (m_state->style & ~WS_DISABLED) : (m_state->style | WS_DISABLED);
    // Input state is dropped before WM_ENABLE is sent, so the handler no longer finds the disabled
    // window holding it.
    if (!enable) {
        WS::ForgetInputWindow(m_hWnd);
    }
    WS::SyncHostedControls(m_hWnd);
    WS::Send(m_hWnd, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_state && (m_state->style & WS_DISABLED) == 0;
}

void CWnd::SetWindowText(LPCTSTR gbkText) {
    if (m_state) {
        WS::Send(m_hWnd, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(gbkText != nullptr ? gbkText : ""));
    }
}

// The terminator counts towards maxCount: with 8, at most 7 bytes of text are returned. The buffer
// is emptied first, so a missing window leaves an empty string in it.
int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const {
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    if (!m_state) {
        return 0;
    }
    const LRESULT copied = WS::Send(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                    reinterpret_cast<LPARAM>(buffer));
    // A handler that answers more than fits is not trusted past the buffer.
    const int length = static_cast<int>(std::clamp<LRESULT>(copied, 0, maxCount - 1));
    buffer[length] = '\0';
    return length;
}

int CWnd::GetWindowTextLength() const {
    return m_state ? static_cast<int>(WS::Send(m_hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

std::string CWnd::GetWindowTextString() const {
    const int length = GetWindowTextLength();
    if (length <= 0) {
        return std::string();
    }
    // One extra byte makes room for the terminator; the resize then cuts the string to what was
    // really copied. Lengths are bytes, and a GBK character may take two.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(text.data(), length + 1)));
    return text;
}

// ---- input

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}
// The leading :: selects the global function; without it the method would call itself without end.
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

// ---- handle-based calls

BOOL IsWindow(HWND window) {
    const WindowState* state = WS::State(window);
    return state != nullptr && !state->destroying;
}
