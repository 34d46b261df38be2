/*
 * Routes window messages to CWnd's virtual handlers and supplies the behaviour used when a handler
 * isn't overridden. WindowProc unpacks wParam and lParam for a handler; the base handler usually
 * calls Default, which takes the message from the top of the current-message stack and passes it
 * to DefWindowProc. DefWindowProc acts on the window's state: background, icons, text, closing and
 * caption clicks. Timers and modal loops are here too, both built on lists shared through
 * WindowSystem, where handle 0 marks a timer that belongs to no window.
 */
#include "platform/window/Wnd.h"

#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/PaintSurface.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

using WS = WindowSystem;

// ---- messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Post(m_hWnd, message, wParam, lParam);
}

// The result points into the message stack, so it is good only until the stack next changes;
// Default copies the message for that reason.
const MSG* CWnd::GetCurrentMessage() const {
    const auto& stack = WS::CurrentMessages();
    return stack.empty() ? nullptr : &stack.back();
}

// Replays the message being handled with its original parameters, so values an override passes to
// its base handler have no effect on the default processing. Outside message handling there is
// nothing to replay and the result is 0.
LRESULT CWnd::Default() {
    const MSG* current = GetCurrentMessage();
    if (current == nullptr) {
        return 0;
    }
    // Default processing can send further messages, which changes the stack this pointer refers
    // to.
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
        // Positions can be negative, so each half is sign-extended: -5 is packed as 0xFFFB and
        // comes back as -5, where LOWORD alone would give 65531. Sizes in WM_SIZE need no such
        // cast.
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
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(static_cast<HWND>(lParam)), HIWORD(wParam));
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(static_cast<HWND>(lParam)));
        return 0;
    case WM_QUERYDRAGICON:
        return static_cast<LRESULT>(OnQueryDragIcon());
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_COMMAND: {
        // lParam carries the control's handle, or 0 when the command comes from a menu. A direct
        // child gets the first chance to handle its own notification; if OnChildNotify returns
        // TRUE, its result is final and OnCommand isn't called.
        CWnd* control = lParam != 0 ? FromHandle(static_cast<HWND>(lParam)) : nullptr;
        LRESULT result = 0;
        if (control != nullptr && control != this && control->GetParent() == this &&
            control->OnChildNotify(message, wParam, lParam, &result)) {
            return result;
        }
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    }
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

// The built-in behaviour for each message. It works on m_state, so once the window has no state
// every message yields 0.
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
        // In Win32 this pair is what clears the update region; without it an unhandled WM_PAINT
        // would keep coming back.
        PAINTSTRUCT paint;
        ::BeginPaint(m_hWnd, &paint);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        if (!state->erases) {
            return 0; // a class without a background
        }
        // The background colour over the area being painted (all of the client area when the
        // message comes from elsewhere).
        const PaintSurface surface = GetWindowPaintSurface(m_hWnd);
        const RECT area = state->painting.value_or(RECT{0, 0, surface.width, surface.height});
        // Both loops are clamped to the surface, since the area may reach beyond it: rows -5 to 20
        // on a surface 10 high fill rows 0 to 9.
        for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(surface.height, area.bottom);
             ++y) {
            for (int x = std::max<LONG>(0, area.left);
                 x < std::min<LONG>(surface.width, area.right); ++x) {
                surface.At(x, y) = state->background;
            }
        }
        // A nonzero result reports the background as erased; the 0 above reports that it wasn't.
        return 1;
    }
    case WM_NCCALCSIZE: {
        if (lParam != 0) {
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            // rgrc[0] arrives as the window rectangle and leaves as the client rectangle. As the
            // first member of the structure, it also fits the WM_NCCALCSIZE form whose lParam
            // points to a single RECT.
            params->rgrc[0] = WS::DefaultClientRect(*state, params->rgrc[0]);
        }
        return 0;
    }
    case WM_NCACTIVATE:
        return TRUE;
    case WM_SETFONT:
        state->font = wParam;
        if (LOWORD(lParam) != 0) {
            Invalidate();
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font);
    case WM_SETICON: {
        // Slot 1 holds the big icon and slot 0 the small one. The old value is returned, so the
        // caller gets back the icon it replaced.
        LPARAM& slot = state->icons[wParam != 0 ? 1 : 0];
        const LPARAM previous = slot;
        slot = lParam;
        return previous;
    }
    case WM_GETICON:
        return state->icons[wParam != 0 ? 1 : 0];
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_GETTEXTLENGTH:
        // Counts bytes of GBK text, so a Chinese character counts as two.
        return static_cast<LRESULT>(state->text.size());
    case WM_GETTEXT:
        if (lParam == 0) {
            return 0;
        }
        return static_cast<LRESULT>(CopyBounded(reinterpret_cast<char*>(lParam),
                                                static_cast<std::size_t>(wParam),
                                                state->text.c_str(), state->text.size()));
    case WM_SETTEXT:
        state->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (state->native) {
            // The text is kept in GBK, while the native window takes its title in UTF-8.
            state->native->SetTitle(GbkToUtf8(state->text));
            WS::ApplyFrame(m_hWnd);
        }
        return TRUE;
    case WM_SYSCOMMAND:
        // Win32 uses the low four bits of the command internally, so they are masked off before
        // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Posted, not sent: WM_CLOSE destroys the window by default, and this way that happens
            // after the current handler has returned.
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
    case WM_NCLBUTTONUP:
        if (wParam == HTCLOSE) {
            // Goes through WM_SYSCOMMAND, so an OnSysCommand override sees the close button as
            // well.
            SendMessage(WM_SYSCOMMAND, SC_CLOSE, lParam);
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
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
    return static_cast<HCURSOR>(Default());
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
// Doesn't call Default like its neighbours: FALSE tells WindowProc to pass the command on to
// DefWindowProc itself.
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
// FALSE leaves the notification to the parent's OnCommand. An override that returns TRUE must also
// set the result, which otherwise stays 0.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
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

// Returns the icon previously in that slot, or null. Default handling stores the pointer value
// without copying the icon, so the object must live as long as the window may use it.
GdiIconObject* CWnd::SetIcon(GdiIconObject* icon, BOOL bigIcon) {
    return reinterpret_cast<GdiIconObject*>(
        SendMessage(WM_SETICON, bigIcon ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

GdiIconObject* CWnd::GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<GdiIconObject*>(
        const_cast<CWnd*>(this)->SendMessage(WM_GETICON, bigIcon ? 1 : 0));
}

// ---- timers

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT periodMs, TIMERPROC callback) {
    // Without this check a CWnd with no window would fall into the handle 0 branch of the global
    // SetTimer and create a timer that belongs to no window.
    if (m_hWnd == 0) {
        return 0;
    }
    return ::SetTimer(m_hWnd, id, periodMs, callback);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC callback) {
    if (window == 0) {
        if (callback == nullptr) {
            return 0;
        }
        // For a timer without a window, the caller's id counts only if it names one already
        // running, which is then reset. Otherwise a new id is issued: with none running, a request
        // for id 7 gets 1 on the first call, so callers must keep the returned value.
        auto& procs = WS::ThreadTimerProcs();
        if (procs.find(id) == procs.end()) {
            static UINT_PTR lastId = 0;
            // Skips 0, which would read as failure, and ids still in use once the counter has
            // wrapped round.
            do {
                id = ++lastId;
            } while (id == 0 || procs.count(id) != 0);
        }
        procs[id] = callback;
        WS::Timers().Set(0, id, periodMs, GetClock().NowMs());
        // Wakes the message loop so that a wait already in progress takes the new timer into
        // account.
        WS::WakeUp();
        return id;
    }
    if (WS::Find(window) == nullptr) {
        return 0;
    }
    WS::Timers().Set(window, id, periodMs, GetClock().NowMs());
    WS::WakeUp();
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    if (window == 0) {
        // Dropping the callback also frees the id; a later SetTimer with it is treated as a new
        // timer.
        WS::ThreadTimerProcs().erase(id);
    }
    return WS::Timers().Kill(window, id);
}

// ---- modal loops

int RunFrame(LoopFrame& frame); // MessageLoop.cpp

// Blocks until the loop for this window ends, and returns RunFrame's result, or -1 if there is no
// window. The frame lives on this call's stack and is recognised by its owner handle.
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
    // Searches from the innermost loop outwards and ends just one. Loops already marked are
    // skipped, so with two open on the same window, a second call made before the inner one has
    // unwound ends the outer.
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
    // One unfinished loop of this window is enough: after EndModalLoop has ended the inner of two,
    // this still returns TRUE.
    for (const LoopFrame* frame : WS::Loops()) {
        if (frame->owner == m_hWnd && m_hWnd != 0 && !frame->ended) {
            return TRUE;
        }
    }
    return FALSE;
}

// ---- handle-based calls

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = CWnd::FromHandle(window);
    return object != nullptr ? object->DefWindowProc(message, wParam, lParam) : 0;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Send(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WS::Post(window, message, wParam, lParam);
}
