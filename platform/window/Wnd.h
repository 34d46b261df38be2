#pragma once
// CWnd: the window object of the class library. A CWnd is a plain C++ object; it may exist and
// be used without a native window (m_hWnd 0), which is how the board services run in the model.
// Create / CreateEx give it a native window of the installed backend; DestroyWindow ends it.
//
// Messages reach a window through WindowProc, which calls the virtual handler of each message
// below and DefWindowProc for the rest; a handler that wants the default behaviour as well calls
// Default(). The game's own WM_USER messages arrive in WindowProc, which derived classes
// override and pass on to CWnd::WindowProc for everything else.
//
// Everything runs on the game thread. Destroying a window may delete its object (PostNcDestroy),
// so no member is touched after DestroyWindow returns for a self-deleting window.

#include "platform/base/Rect.h"
#include "platform/base/WinTypes.h"
#include "platform/window/HostedControl.h"
#include "platform/window/Messages.h"
#include "platform/window/Region.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDC;
class CFont;
struct GdiIconObject;
struct WindowState;

class CWnd {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys a native window that still exists (only CWnd's own handlers run then).
    virtual ~CWnd();

    // 0 while the object has no native window.
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The object of a live window; nullptr for 0, an unknown or a destroyed handle.
    static CWnd* FromHandle(HWND window);
    // This object takes over the live window of another object (the control a dialog made from
    // its template becomes the game's member object): from now on this object's WindowProc gets
    // the window's messages and DestroyWindow ends it; the other object is left without a window.
    // FALSE when this object has a window already, or `window` is not a live window.
    BOOL SubclassWindow(HWND window);
    // SubclassWindow on `parent`'s child of that id.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // ---- creation and destruction
    // A child (WS_CHILD) needs a live parent and is placed in its client coordinates. A pop-up
    // or overlapped window is top-level and placed in screen coordinates; the window given as
    // its parent becomes its owner (its top-level window), and a pop-up given none is owned by
    // the application's main window. Sends WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE,
    // WM_CREATE (-1 fails the creation), WM_SIZE and WM_MOVE; WS_VISIBLE shows it at the end.
    // An overlapped window (neither WS_CHILD nor WS_POPUP) always gets WS_CAPTION and
    // WS_CLIPSIBLINGS. The class name is kept for FindWindow only. FALSE when PreCreateWindow or
    // WM_CREATE refuses, the parent is missing or the object already has a window.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, LPVOID param = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, UINT id,
                          LPVOID param = nullptr);
    // Destroys the windows it owns, then sends WM_DESTROY to it and its children (parent
    // first), removes their timers, capture and focus, drops their queued messages and sends
    // WM_NCDESTROY (children first), which ends in PostNcDestroy. Destroying the application's
    // main window posts WM_QUIT. FALSE for an object without a window.
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called last for a destroyed window; a self-deleting window deletes itself here.
    virtual void PostNcDestroy() {}

    // ---- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs DefWindowProc on the message being handled.
    LRESULT Default();
    // Offered every posted and input message before it is dispatched: first to the window it
    // is for, then to each parent up to the top-level window; TRUE swallows the message.
    virtual BOOL PreTranslateMessage(MSG* message);
    const MSG* GetCurrentMessage() const;

    // ---- timers
    // Starts or re-arms timer `id` of this window (WM_TIMER with the id); returns the id, 0
    // without a window. Window timers take no callback: `callback` must be null.
    UINT_PTR SetTimer(UINT_PTR id, UINT periodMs, TIMERPROC callback = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // ---- modal loops
    // A nested message loop that dispatches everything (timers, posted messages, input,
    // painting) until EndModalLoop; returns the result given there, -1 when the window is
    // destroyed or the application quits first. Loops nest; each ends on its own.
    int RunModalLoop(DWORD flags = 0);
    void EndModalLoop(int result);
    BOOL ContinueModal() const;

    // ---- tree
    CWnd* GetParent() const; // the parent of a child, the owner of a top-level window
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    // Siblings in z-order: GW_HWNDFIRST, GW_HWNDNEXT (below), GW_CHILD (topmost child).
    CWnd* GetWindow(UINT command) const;
    BOOL IsChild(const CWnd* window) const;
    static CWnd* FindWindow(LPCTSTR className, LPCTSTR windowName);

    // ---- show state, geometry, z-order
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const; // screen coordinates
    void GetClientRect(LPRECT rect) const; // (0, 0, width, height)
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    // Converts from this window's client coordinates to `to`'s (the screen for nullptr).
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
    void MapWindowPoints(CWnd* to, LPRECT rect) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();

    // ---- styles, text, state
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    BOOL EnableWindow(BOOL enable = TRUE); // returns whether it was disabled before
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCTSTR gbkText);
    // Asked of the window (WM_GETTEXTLENGTH, WM_GETTEXT), so a control answers with its own text.
    int GetWindowText(LPTSTR buffer, int maxCount) const; // bounded, always terminated
    int GetWindowTextLength() const;
    std::string GetWindowTextString() const;
    // WM_SETFONT / WM_GETFONT: the font the window draws its text with (not copied: it must
    // outlive the window or be replaced first); nullptr for the window's default. Controls redraw
    // with it when `redraw` is set. Provided by the drawing layer (platform_gdi).
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    // WM_SETICON / WM_GETICON: the window's big (TRUE) or small icon, kept with the window (the
    // layer shows none; the caller keeps ownership). Returns the previous one.
    GdiIconObject* SetIcon(GdiIconObject* icon, BOOL bigIcon);
    GdiIconObject* GetIcon(BOOL bigIcon) const;

    // ---- shape and transparency
    // Takes ownership of the region (window coordinates); nullptr removes the shape.
    int SetWindowRgn(HRGN region, BOOL redraw);
    // Whole-window alpha (LWA_ALPHA) of a WS_EX_LAYERED window; a colour key is not supported
    // and makes the call fail.
    BOOL SetLayeredWindowAttributes(DWORD colorKey, BYTE alpha, DWORD flags);

    // ---- painting
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void InvalidateRgn(CRgn* region, BOOL erase = TRUE);
    // Copies the area still to paint into `region` (which must already be a region); its
    // complexity, or ERROR.
    int GetUpdateRgn(CRgn* region, BOOL erase = FALSE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // The default erase colour of this window (0xFFRRGGBB).
    void SetBackgroundPixel(std::uint32_t pixel);

    // ---- input
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Z-order markers for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

protected:
    // Handlers: each default runs DefWindowProc through Default() unless noted.
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnPaint();
    // pDC is the drawing layer's object for the HDC (null without a drawing layer).
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    virtual void OnSetFocus(CWnd* oldWindow);
    virtual void OnKillFocus(CWnd* newWindow);
    // WM_ACTIVATE: a top-level window became active (WA_ACTIVE, WA_CLICKACTIVE) or inactive
    // (WA_INACTIVE); `other` the window on the other side of the change.
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // WM_CAPTURECHANGED: the window lost the mouse capture to `window` (nullptr: released).
    virtual void OnCaptureChanged(CWnd* window);
    // WM_QUERYDRAGICON: the cursor shown while a minimised window is dragged; 0 for the default.
    virtual HCURSOR OnQueryDragIcon();
    virtual void OnClose();
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam); // default FALSE
    // A notification that this window, a control, sends its parent (WM_COMMAND with the control's
    // handle in lParam) comes here first, from the parent's CWnd::WindowProc, before the parent's
    // own handlers. TRUE, with *result set, keeps it from the parent; FALSE (the default) lets the
    // parent handle it as well. The control may act on itself here (repaint, re-read its text).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual BOOL OnNcActivate(BOOL active);
    virtual void OnShowWindow(BOOL show, UINT status);

    // Gives this window a hosted control of `kind` (platform/window/HostedControl.h); called
    // once, from the window's WM_CREATE. `onNotification` receives the control's notification
    // codes, dispatched from the input queue. The control lives until the window is destroyed.
    // nullptr when the backend has no control of the kind: the window stays a plain window.
    IHostedControl* CreateHostedControl(HostedKind kind, std::function<void(int)> onNotification);
    IHostedControl* GetHostedControl() const;

    // A word of state kept with the window rather than the object (a button's check), so it stays
    // when another object subclasses the window; 0 until set, and 0 without a window.
    std::uintptr_t GetControlState() const;
    void SetControlState(std::uintptr_t value);

    HWND m_hWnd = 0;

private:
    explicit CWnd(HWND marker);
    friend struct WindowSystem;
    std::unique_ptr<WindowState> m_state;
};

// GetWindow commands.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;

// Handle-based calls.
BOOL IsWindow(HWND window);
// The window's default processing (its object's DefWindowProc); 0 for a dead window. A class's
// window procedure in the system's form, for WNDCLASS (platform/ui/WindowClass.h).
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// Calls the window's procedure at once; 0 for a dead window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends the message to the process-wide FIFO; FALSE (and a line on the debug output) for a
// dead window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window timer (`callback` null), or with window 0 a thread timer: its callback is called on
// the game thread by whichever loop runs when it is due. A thread timer gets a fresh id unless
// `id` names a live thread timer, which is re-armed; 0 without a callback.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
BOOL GetCursorPos(LPPOINT point);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR LoadCursor(void* instance, HCURSOR cursorName);
HWND WindowFromPoint(POINT screenPoint);
BOOL SetWindowRgn(HWND window, HRGN region, BOOL redraw);
BOOL SetLayeredWindowAttributes(HWND window, DWORD colorKey, BYTE alpha, DWORD flags);
// From `from`'s client coordinates to `to`'s; 0 stands for the screen. Returns the offset
// (low word x, high word y) as the system does.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
// Grows a client rectangle to the window rectangle of a window of these styles, by the non-client
// area the layer reserves (frame or border, caption). `menu` must be FALSE (no menu bars).
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
