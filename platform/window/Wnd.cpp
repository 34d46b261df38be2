#include "platform/window/Wnd.h"

#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/PaintSurface.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstring>

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

using WS = WindowSystem;

namespace {

WindowState* StateOf(const CWnd* window) {
    return window == nullptr ? nullptr : WS::State(window->GetSafeHwnd());
}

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
    const LONG width =
        std::max(info.ptMinTrackSize.x, std::min(info.ptMaxSize.x, info.ptMaxTrackSize.x));
    const LONG height =
        std::max(info.ptMinTrackSize.y, std::min(info.ptMaxSize.y, info.ptMaxTrackSize.y));
    return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + width,
                info.ptMaxPosition.y + height};
}

void SendSize(HWND window) {
    const WindowState* state = WS::State(window);
    if (state == nullptr) {
        return;
    }
    const WPARAM type = state->placement == Placement::Maximized   ? SIZE_MAXIMIZED
                        : state->placement == Placement::Minimized ? SIZE_MINIMIZED
                                                                   : SIZE_RESTORED;
    const int width = type == SIZE_MINIMIZED ? 0 : state->client.right - state->client.left;
    const int height = type == SIZE_MINIMIZED ? 0 : state->client.bottom - state->client.top;
    WS::Send(window, WM_SIZE, type, MAKELPARAM(width, height));
}

} // namespace

CWnd::CWnd() = default;

CWnd::CWnd(HWND marker) : m_hWnd(marker) {}

CWnd::~CWnd() {
    if (m_hWnd != 0 && m_state) {
        WS::Destroy(m_hWnd);
    }
}

CWnd* CWnd::FromHandle(HWND window) {
    return WS::Find(window);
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
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    const bool child = (cs.style & WS_CHILD) != 0;
    WindowState* parentState = WS::State(cs.hwndParent);
    if (child && (parentState == nullptr || parentState->destroying)) {
        return FALSE;
    }

    auto state = std::make_unique<WindowState>();
    state->object = this;
    state->id = child ? cs.hMenu : 0;
    state->style = cs.style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    state->exStyle = cs.dwExStyle;
    state->className = cs.lpszClass != nullptr ? cs.lpszClass : "";
    state->text = cs.lpszName != nullptr ? cs.lpszName : "";
    state->rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    state->restoreRect = state->rect;
    state->client = RECT{0, 0, cs.cx, cs.cy};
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
    NativeWindowStyle nativeStyle;
    nativeStyle.topLevel = !child;
    nativeStyle.toolWindow = (cs.dwExStyle & WS_EX_TOOLWINDOW) != 0;
    nativeStyle.staysOnTop = (cs.dwExStyle & WS_EX_TOPMOST) != 0;

    m_hWnd = WS::Register(this);
    m_state = std::move(state);
    const HWND self = m_hWnd;
    m_state->native = GetWindowBackend().CreateNativeWindow(
        self, child ? parentState->native.get() : nullptr, nativeStyle);
    m_state->native->SetTitle(GbkToUtf8(m_state->text));
    if (child) {
        parentState->children.insert(parentState->children.begin(), self);
    } else {
        WS::TopLevels().push_back(self);
        WS::BringToTop(self);
    }

    WS::Send(self, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
    WS::SetWindowRect(self, m_state->rect, false);
    WS::InvalidateClient(self, nullptr, true);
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
    POINT origin{m_state->rect.left + m_state->client.left,
                 m_state->rect.top + m_state->client.top};
    WS::Send(self, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (WS::State(self) == nullptr) {
        return FALSE;
    }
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

// ---- messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Post(m_hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage() const {
    const auto& stack = WS::CurrentMessages();
    return stack.empty() ? nullptr : &stack.back();
}

LRESULT CWnd::Default() {
    const MSG* current = GetCurrentMessage();
    if (current == nullptr) {
        return 0;
    }
    const MSG copy = *current;
    return DefWindowProc(copy.message, copy.wParam, copy.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(lParam);
    const UINT keyFlags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND: {
        IDeviceContextProvider* provider = GetDeviceContextProvider();
        CDC* dc =
            provider != nullptr ? provider->FromHandle(reinterpret_cast<HDC>(wParam)) : nullptr;
        return OnEraseBkgnd(dc);
    }
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_MOVE:
        OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(keyFlags, point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(keyFlags, point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(keyFlags, point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(keyFlags, point);
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(keyFlags, point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(keyFlags, point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(static_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(static_cast<HWND>(wParam)));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_NCCALCSIZE:
        OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        return 0;
    case WM_NCACTIVATE:
        return OnNcActivate(static_cast<BOOL>(wParam));
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

void BeginMoveDrag(HWND window); // Input.cpp

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState* state = m_state.get();
    if (state == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CREATE:
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        ::BeginPaint(m_hWnd, &paint);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The background colour over the area being painted (all of the client area when the
        // message comes from elsewhere).
        const PaintSurface surface = GetWindowPaintSurface(m_hWnd);
        const RECT area = state->painting.value_or(RECT{0, 0, surface.width, surface.height});
        for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(surface.height, area.bottom);
             ++y) {
            for (int x = std::max<LONG>(0, area.left);
                 x < std::min<LONG>(surface.width, area.right); ++x) {
                surface.At(x, y) = state->background;
            }
        }
        return 1;
    }
    case WM_NCCALCSIZE: {
        if (lParam != 0) {
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[0] = WS::DefaultClientRect(*state, params->rgrc[0]);
        }
        return 0;
    }
    case WM_NCACTIVATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SETTEXT:
        state->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (state->native) {
            state->native->SetTitle(GbkToUtf8(state->text));
        }
        return TRUE;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            PostMessage(WM_CLOSE);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            return 0;
        default:
            return 0;
        }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            BeginMoveDrag(m_hWnd);
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (state->style & WS_MAXIMIZEBOX) != 0) {
            ShowWindow(state->placement == Placement::Maximized ? SW_RESTORE : SW_SHOWMAXIMIZED);
        }
        return 0;
    default:
        return 0;
    }
}

// The handlers' defaults.
int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}

// ---- timers

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT periodMs, void* callback) {
    return ::SetTimer(m_hWnd, id, periodMs, callback);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, void*) {
    if (WS::Find(window) == nullptr) {
        return 0;
    }
    WS::Timers().Set(window, id, periodMs, GetClock().NowMs());
    WS::WakeUp();
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    return WS::Timers().Kill(window, id);
}

// ---- modal loops

int RunFrame(LoopFrame& frame); // MessageLoop.cpp

int CWnd::RunModalLoop(DWORD) {
    if (m_hWnd == 0) {
        return -1;
    }
    LoopFrame frame;
    frame.owner = m_hWnd;
    return RunFrame(frame);
}

void CWnd::EndModalLoop(int result) {
    auto& loops = WS::Loops();
    for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
        if ((*it)->owner == m_hWnd && m_hWnd != 0 && !(*it)->ended) {
            (*it)->ended = true;
            (*it)->result = result;
            WS::WakeUp();
            return;
        }
    }
}

BOOL CWnd::ContinueModal() const {
    for (const LoopFrame* frame : WS::Loops()) {
        if (frame->owner == m_hWnd && m_hWnd != 0 && !frame->ended) {
            return TRUE;
        }
    }
    return FALSE;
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

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* window = this;
    while (window != nullptr && window->m_state && !WS::IsTopLevel(*window->m_state)) {
        window = WS::Find(window->m_state->parent);
    }
    return window != nullptr && window->m_state ? const_cast<CWnd*>(window) : nullptr;
}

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

CWnd* CWnd::GetWindow(UINT command) const {
    if (!m_state) {
        return nullptr;
    }
    if (command == GW_CHILD) {
        return m_state->children.empty() ? nullptr : WS::Find(m_state->children.front());
    }
    const std::vector<HWND>& siblings =
        WS::IsTopLevel(*m_state) ? WS::TopLevels() : WS::State(m_state->parent)->children;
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

BOOL CWnd::IsChild(const CWnd* window) const {
    for (const WindowState* state = StateOf(window); state != nullptr && !WS::IsTopLevel(*state);
         state = WS::State(state->parent)) {
        if (state->parent == m_hWnd && m_hWnd != 0) {
            return TRUE;
        }
    }
    return FALSE;
}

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

// ---- show state, geometry, z-order

BOOL CWnd::ShowWindow(int command) {
    WindowState* state = m_state.get();
    if (state == nullptr) {
        return FALSE;
    }
    const HWND self = m_hWnd;
    const bool wasVisible = (state->style & WS_VISIBLE) != 0;
    const Placement before = state->placement;
    bool show = true;
    bool activate = false;
    switch (command) {
    case SW_HIDE:
        show = false;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        activate = true;
        if (before != Placement::Normal) {
            state->placement = Placement::Normal;
            WS::SetWindowRect(self, state->restoreRect, true);
        }
        break;
    case SW_SHOWMAXIMIZED:
        activate = true;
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
    if (show != wasVisible) {
        WS::Send(self, WM_SHOWWINDOW, show, 0);
        state = WS::State(self);
        if (state == nullptr) {
            return wasVisible;
        }
        state->style = show ? (state->style | WS_VISIBLE) : (state->style & ~WS_VISIBLE);
    }
    WS::ApplyVisibility(self);
    if (state->placement != before &&
        (before == Placement::Minimized || state->placement == Placement::Minimized ||
         state->placement == Placement::Maximized)) {
        // Minimising and coming back always say so, even when the size stays.
        SendSize(self);
    }
    if (!show) {
        WS::ForgetInputWindow(self);
    }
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

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowState* state = m_state.get();
    if (state == nullptr) {
        return FALSE;
    }
    const HWND self = m_hWnd;
    RECT rect = state->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    const RECT& old = state->rect;
    if ((flags & SWP_FRAMECHANGED) != 0 || rect.left != old.left || rect.top != old.top ||
        rect.right != old.right || rect.bottom != old.bottom) {
        WS::SetWindowRect(self, rect, true);
    }
    state = WS::State(self);
    if (state == nullptr) {
        return FALSE;
    }
    if ((flags & SWP_NOZORDER) == 0) {
        const HWND after = insertAfter != nullptr ? insertAfter->GetSafeHwnd() : HWND_TOP;
        if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            if (WS::IsTopLevel(*state)) {
                state->exStyle = after == HWND_TOPMOST ? (state->exStyle | WS_EX_TOPMOST)
                                                       : (state->exStyle & ~WS_EX_TOPMOST);
                state->native->SetStaysOnTop(after == HWND_TOPMOST);
            }
            WS::BringToTop(self);
        } else if (after == HWND_TOP) {
            WS::BringToTop(self);
        } else {
            std::vector<HWND>& siblings =
                WS::IsTopLevel(*state) ? WS::TopLevels() : WS::State(state->parent)->children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), self));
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

void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to != nullptr ? to->GetSafeHwnd() : 0,
                      reinterpret_cast<LPPOINT>(rect), 2);
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    const POINT source = from != 0 ? WS::ClientScreenOrigin(from) : POINT{};
    const POINT target = to != 0 ? WS::ClientScreenOrigin(to) : POINT{};
    const int dx = source.x - target.x;
    const int dy = source.y - target.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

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

BOOL CWnd::SetForegroundWindow() {
    CWnd* top = GetTopLevelParent();
    if (top == nullptr) {
        return FALSE;
    }
    WS::ActivateTopLevel(top->m_hWnd);
    return TRUE;
}

CWnd* CWnd::SetActiveWindow() {
    CWnd* previous = GetActiveWindow();
    SetForegroundWindow();
    return previous;
}

// ---- styles, text, state

DWORD CWnd::GetStyle() const {
    return m_state ? m_state->style : 0;
}

DWORD CWnd::GetExStyle() const {
    return m_state ? m_state->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    if (!m_state) {
        return FALSE;
    }
    const DWORD before = m_state->style;
    // Visibility changes go through ShowWindow; the other bits are plain state.
    m_state->style = ((before & ~remove) | add) & ~WS_VISIBLE;
    m_state->style |= before & WS_VISIBLE;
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
        m_state->native->SetStaysOnTop((m_state->exStyle & WS_EX_TOPMOST) != 0);
        WS::BringToTop(m_hWnd);
    }
    if (((before ^ m_state->exStyle) & WS_EX_LAYERED) != 0 &&
        (m_state->exStyle & WS_EX_LAYERED) == 0) {
        m_state->alpha = 255;
        m_state->native->SetOpacity(255);
    }
    if (flags != 0) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return before != m_state->exStyle;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_state) {
        return FALSE;
    }
    const BOOL wasDisabled = (m_state->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) {
        return wasDisabled;
    }
    m_state->style = enable ? (m_state->style & ~WS_DISABLED) : (m_state->style | WS_DISABLED);
    if (!enable) {
        WS::ForgetInputWindow(m_hWnd);
    }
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

int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const {
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    const std::string text = GetWindowTextString();
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(GetWindowTextString().size());
}

std::string CWnd::GetWindowTextString() const {
    return m_state ? m_state->text : std::string();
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
        state->shape = region->region;
        DeleteObject(region);
    } else {
        state->shape.reset();
    }
    state->native->SetShape(state->shape ? &*state->shape : nullptr);
    if (redraw) {
        WS::InvalidateClient(window, nullptr, true);
    }
    return TRUE;
}

BOOL CWnd::SetLayeredWindowAttributes(DWORD colorKey, BYTE alpha, DWORD flags) {
    return ::SetLayeredWindowAttributes(m_hWnd, colorKey, alpha, flags);
}

BOOL SetLayeredWindowAttributes(HWND window, DWORD, BYTE alpha, DWORD flags) {
    WindowState* state = WS::State(window);
    if (state == nullptr || (state->exStyle & WS_EX_LAYERED) == 0 || (flags & LWA_COLORKEY) != 0) {
        return FALSE;
    }
    if ((flags & LWA_ALPHA) != 0) {
        state->alpha = alpha;
        state->native->SetOpacity(alpha);
    }
    return TRUE;
}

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
    if (region == nullptr || region->GetSafeHandle() == nullptr) {
        WS::InvalidateClient(m_hWnd, nullptr, erase != 0);
    } else {
        WS::InvalidateClient(m_hWnd, &region->GetSafeHandle()->region, erase != 0);
    }
}

void CWnd::ValidateRect(LPCRECT rect) {
    if (!m_state) {
        return;
    }
    if (rect == nullptr) {
        m_state->invalid = Region();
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
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0) {
        std::function<void(HWND)> paint = [&](HWND window) {
            WS::PaintNow(window);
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
        m_state->background = pixel | 0xFF000000u;
    }
}

// ---- input

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}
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

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Send(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Post(window, message, wParam, lParam);
}

BOOL ShowWindow(HWND window, int command) {
    CWnd* object = WS::Find(window);
    return object != nullptr ? object->ShowWindow(command) : FALSE;
}
