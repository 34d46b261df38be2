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
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

enum class Placement { Normal, Minimized, Maximized };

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
    int alpha = 255;
    std::optional<Region> shape; // window coordinates
    std::unique_ptr<INativeWindow> native;
    Region invalid; // client coordinates
    bool erasePending = false;
    std::optional<RECT> painting; // the area of the BeginPaint under way
    unsigned beginPaintCount = 0;
    std::uint32_t background = defaultBackgroundPixel;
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
    static CWnd* Find(HWND window);
    static WindowState* State(HWND window);
    static bool IsTopLevel(const WindowState& state) { return (state.style & WS_CHILD) == 0; }
    static std::vector<HWND>& TopLevels();

    // ---- tree and geometry
    static POINT ScreenOrigin(HWND window);       // window rectangle's top-left on screen
    static POINT ClientScreenOrigin(HWND window); // client area's top-left on screen
    static bool IsVisibleOnScreen(HWND window);   // itself and every ancestor shown
    static bool OwnerMinimized(const WindowState& state);
    static void ApplyVisibility(HWND window); // pushes the visibility to the natives
    static void ApplyGeometry(HWND window);   // pushes rect/client to the native window
    static void Restack(HWND window);         // pushes the sibling order to the natives
    static void BringToTop(HWND window);      // top of its band, owned windows above it
    static void SetWindowRect(HWND window, const RECT& rect, bool sendMessages);
    static RECT DefaultClientRect(const WindowState& state, const RECT& windowRect);
    static void Destroy(HWND window);
    // Windows in creation order (for inspection).
    static std::vector<HWND> AllWindows();

    // ---- messages
    static LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void DropQueuedMessages(HWND window);
    static std::deque<MSG>& PostedQueue();
    static TimerTable& Timers();
    // Takes and dispatches one unit of pending work: a posted message, an input event, a paint
    // or a due timer, in that order of priority. False when there was none.
    static bool DispatchNext();
    static void DispatchMessage(MSG& message);
    static std::vector<LoopFrame*>& Loops();
    static void EndLoopsOf(HWND window);
    static void WakeUp();

    // ---- input (Input.cpp)
    static bool DispatchNextInput();
    static void ForgetInputWindow(HWND window); // capture, focus, hover and drag of a dead window
    static HWND HitTest(POINT screen);
    static void ActivateTopLevel(HWND window);

    // ---- painting (Painting.cpp)
    static bool DispatchNextPaint();
    static void InvalidateClient(HWND window, const Region* area, bool erase);
    static void PaintNow(HWND window);

    // ---- the current message of each running handler
    static std::vector<MSG>& CurrentMessages();
};
