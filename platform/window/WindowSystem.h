#pragma once
// The window system's own state, shared by the layer's sources (Wnd.cpp, Input.cpp,
// Painting.cpp, MessageLoop.cpp). Game code uses CWnd and the calls of platform/ headers; it
// never includes this file.

#include "platform/window/Messages.h"
#include "platform/window/Region.h"
#include "platform/window/Timers.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/Wnd.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

enum class Placement { Normal, Minimized, Maximized };

// The pixels a window draws into while device contexts are out on it (PaintSurface.h).
struct DrawingBuffer {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    Region area; // client coordinates: what the contexts out on it may have changed
    int users = 0;
};

struct WindowState {
    CWnd* object = nullptr;
    HWND parent = 0;            // a child's parent
    HWND owner = 0;             // a top-level window's owner
    std::vector<HWND> children; // z-order, topmost first
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string className;
    std::string text; // GBK
    RECT rect;        // window rectangle: parent's client coordinates, screen for top-level
    RECT client;      // client rectangle in window coordinates
    Placement placement = Placement::Normal;
    RECT restoreRect;
    bool restoreMaximized = false; // minimised from the maximised placement
    int alpha = 255;
    std::optional<Region> shape;           // window coordinates
    std::unique_ptr<INativeWindow> native; // top-level windows only
    // A hosted control over the client area (platform/window/HostedControl.h) and the handler of
    // its notifications; destroyed before the native window.
    std::unique_ptr<IHostedControl> hosted;
    std::function<void(int)> hostedNotify;
    Region invalid;            // client coordinates
    bool frameInvalid = false; // a child's non-client area needs its plain fill
    std::unique_ptr<DrawingBuffer> drawing;
    RECT unpresented{}; // top-level: composed but not yet shown (client coordinates)
    bool erasePending = false;
    std::optional<RECT> painting; // the area of the BeginPaint under way
    int paintsOpen = 0;           // BeginPaint calls not yet ended
    unsigned beginPaintCount = 0;
    std::uint32_t background = defaultBackgroundPixel;
    bool erases = true;      // the default WM_ERASEBKGND fills with `background`
    HCURSOR classCursor = 0; // shown over the window; 0: the arrow
    WPARAM font = 0;         // the HFONT of WM_SETFONT
    std::uintptr_t controlState = 0;
    LPARAM icons[2] = {0, 0}; // small, big (WM_SETICON)
    bool destroying = false;
    int createdOrder = 0;
    bool created = false; // WM_CREATE has returned
};

// One running message loop (the main loop or a modal one).
struct LoopFrame {
    HWND owner = 0; // the window of a CWnd modal loop, 0 otherwise
    bool ended = false;
    int result = 0;
};

struct WindowSystem {
    // ---- registry
    static HWND Register(CWnd* object);
    static void Unregister(HWND window);
    // The window's object becomes `object` (subclassing).
    static void Rebind(HWND window, CWnd* object);
    static CWnd* Find(HWND window);
    static WindowState* State(HWND window);
    static bool IsTopLevel(const WindowState& state) { return (state.style & WS_CHILD) == 0; }
    static std::vector<HWND>& TopLevels();

    // ---- tree and geometry
    static POINT ScreenOrigin(HWND window);       // window rectangle's top-left on screen
    static POINT ClientScreenOrigin(HWND window); // client area's top-left on screen
    static bool IsVisibleOnScreen(HWND window);   // itself and every ancestor shown
    static bool OwnerMinimized(const WindowState& state);
    static HWND TopLevelOf(HWND window);
    static void ApplyVisibility(HWND window); // pushes the visibility to the natives
    static void ApplyGeometry(HWND window);   // pushes rect/client to the native window
    // Pushes the non-client area's look (border, caption, title, close box, activation) to the
    // native window of a top-level window.
    static void ApplyFrame(HWND window);
    // The close box of a top-level window with WS_CAPTION and WS_SYSMENU, in window
    // coordinates; empty for another window.
    static RECT CloseBoxRect(const WindowState& state);
    // The z-order a live window belongs to: its parent's children or the top-level windows.
    // A window that is not registered, or a child whose parent is gone, fails a check.
    static std::vector<HWND>& Siblings(HWND window);
    // The window's place in that z-order; a window missing from it fails a check.
    static std::vector<HWND>::iterator FindSibling(std::vector<HWND>& siblings, HWND window);
    static void Restack(HWND window); // pushes the sibling order to the screen
    // ---- hosted controls (WndHosted.cpp)
    // Pushes place, visibility and enabled state to the hosted controls of `root` and its
    // descendants.
    static void SyncHostedControls(HWND root);
    // Raises the hosted controls of `window`'s top-level window in the order of the windows they
    // cover, so that the control of a window above another stays above it.
    static void RaiseHostedControls(HWND window);
    static void BringToTop(HWND window); // top of its band, owned windows above it
    // Into or out of the topmost band, with the windows it owns (and, leaving it, its owners).
    static void SetTopmost(HWND window, bool topmost);
    static void SetWindowRect(HWND window, const RECT& rect, bool sendMessages);
    static RECT DefaultClientRect(const WindowState& state, const RECT& windowRect);
    static void Destroy(HWND window);
    // Windows in creation order (for inspection).
    static std::vector<HWND> AllWindows();

    // ---- messages
    static LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Both run the discarded-message handlers (MessageLoop.h) for what they drop.
    static void DropQueuedMessages(HWND window);
    static void DropAllQueuedMessages();
    static std::deque<MSG>& PostedQueue();
    static TimerTable& Timers();
    // The callbacks of the thread timers (window 0) by id.
    static std::map<UINT_PTR, TIMERPROC>& ThreadTimerProcs();
    // Takes and dispatches one unit of pending work: a posted message, an input event, a paint
    // or a due timer, in that order of priority. False when there was none.
    static bool DispatchNext();
    static void DispatchMessage(MSG& message);
    // Offers the message to PreTranslateMessage of its window and its parents; true when taken.
    static bool PreTranslate(MSG& message);
    static std::vector<LoopFrame*>& Loops();
    static void EndLoopsOf(HWND window);
    static void WakeUp();

    // ---- input (Input.cpp)
    static bool DispatchNextInput();
    static void ForgetInputWindow(HWND window); // capture, focus, hover and drag of a dead window
    static HWND HitTest(POINT screen);
    static void ActivateTopLevel(HWND window);
    // Gives the keyboard to the focus window's hosted control, or takes it back from one.
    static void SyncHostedFocus();

    // ---- painting (Painting.cpp)
    static bool DispatchNextPaint();
    // Adds to the window's update region and to its children's over the same area.
    static void InvalidateClient(HWND window, const Region* area, bool erase);
    static void PaintNow(HWND window);
    // The first window of the tree that waits for painting, parents before their children and
    // children from the bottom up; 0 for none, or when the window is off the screen.
    static HWND FirstWindowToPaint(HWND window);

    // ---- composition (Composition.cpp)
    // Where the window's client area (or, with WholeWindow, its window rectangle) shows in its
    // top-level window's client area, in top-level client coordinates: cut by its shape and by
    // every ancestor's client area and shape; empty when it or an ancestor below the top-level
    // window is hidden. `clientOrigin` receives the client area's top-left corner there.
    enum class Extent { Client, WholeWindow };
    static Region ShownArea(HWND window, Extent extent, POINT* clientOrigin);
    // The drawing surface of a device context on the window (client coordinates), which may
    // change `area`; contexts on one window at a time share it.
    static PaintSurface OpenDrawing(HWND window, const Region& area);
    // Ends one context; the last one composes the drawing into the top-level surface.
    static void CloseDrawing(HWND window);
    // The parent repaints what lies under a child (and with it the child and its siblings there):
    // the child is about to move, hide, change its shape or place among its siblings, or go.
    static void RepaintCovered(HWND child);
    // Fills a child's non-client area with the plain non-client colour.
    static void PaintFrame(HWND child);
    // Presents what was composed once no window of the top-level window waits for painting.
    static void PresentWhenComposed(HWND topLevel);

    // ---- the current message of each running handler
    static std::vector<MSG>& CurrentMessages();
};
