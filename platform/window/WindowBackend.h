#pragma once
// What a backend supplies to the window system: native windows and the wait for native events.
// Only top-level windows have a native window; the child windows the layer paints have none and
// are composed into their top-level window's client surface by the window system
// (platform/window/Composition.cpp). The Qt backend (platform/qt/) makes every native window a
// QWidget; the headless backend (platform/window/HeadlessBackend.h) keeps surfaces in memory and
// serves the tests that need no display. Backends are driven only by the window system, on the
// game thread.
//
// A native window's rectangle is in screen coordinates (non-client area included); its client
// rectangle is relative to the window itself. A backend reports input with ReportMouseInput /
// ReportKeyInput (platform/window/Input.h); the window system decides which window, child
// windows included, it is for.

#include "platform/base/WinTypes.h"
#include "platform/window/HostedControl.h"
#include "platform/window/PaintSurface.h"
#include "platform/window/Region.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The non-client area a top-level window shows around its client area, in window coordinates:
// a line of `border` pixels around the window, a caption strip with the title, a close box in it.
// The layer decides the geometry (hit-testing uses the same rectangles); the backend draws it.
struct NativeFrame {
    int border = 0;
    RECT caption{};    // empty: no caption
    RECT closeBox{};   // empty: no close box
    std::string title; // UTF-8
    bool active = false;
};

class INativeWindow {
public:
    virtual ~INativeWindow() = default;
    virtual void SetGeometry(const RECT& window, const RECT& client) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Set before SetVisible(false) hides a minimised window: a desktop that can iconify windows
    // keeps it there to be brought back, and reports that as the system command SC_RESTORE. A
    // backend without such a desktop ignores it.
    virtual void SetMinimized(bool) {}
    // The window's shape in window coordinates; nullptr for the full rectangle.
    virtual void SetShape(const Region* shape) = 0;
    // 0..255 (whole-window alpha).
    virtual void SetOpacity(int alpha) = 0;
    virtual void SetStaysOnTop(bool onTop) = 0;
    // Puts the window above the other top-level windows of the program.
    virtual void Raise() = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    // What the non-client area shows; the client area is never drawn over.
    virtual void SetFrame(const NativeFrame& frame) = 0;
    // The pointer's shape over the window (set as the pointer moves over its children too).
    virtual void SetCursorShape(HCURSOR cursor) = 0;
    virtual void Activate() = 0;
    // The client surface, valid until the next SetGeometry that changes the client size. It holds
    // the composed picture: the window's own painting with its children's over it.
    virtual PaintSurface Surface() = 0;
    // Shows a changed part of the surface (client coordinates).
    virtual void Present(const RECT& clientRect) = 0;
};

struct NativeWindowStyle {
    bool toolWindow = false;
    bool staysOnTop = false;
};

// What a hosted control is made from: its kind, its window and the window's style (the kind
// reads the style bits it knows, e.g. ES_MULTILINE).
struct HostedControlSpec {
    HostedKind kind = HostedKind::Edit;
    HWND window = 0;
    DWORD style = 0;
};

class IWindowBackend {
public:
    virtual ~IWindowBackend() = default;
    // The native window of a top-level window. `owner` is its owner's native window, nullptr for
    // none: the backend keeps an owned window above its owner on the screen (a transient window).
    // The window system destroys owned windows before their owner.
    virtual std::unique_ptr<INativeWindow> CreateNativeWindow(HWND window, INativeWindow* owner,
                                                              const NativeWindowStyle& style) = 0;
    // A control of the request's kind inside `topLevel`, the native window of the window's
    // top-level window (platform/window/HostedControl.h). The control must be destroyed before
    // `topLevel`. nullptr when the backend has no such kind.
    virtual std::unique_ptr<IHostedControl> CreateHostedControl(const HostedControlSpec& request,
                                                                INativeWindow& topLevel) = 0;
    virtual SIZE ScreenSize() const = 0;
    // Delivers the native events that are pending, without waiting.
    virtual void ProcessNativeEvents() = 0;
    // Waits until a native event arrives, WakeUp is called or the real clock reaches wakeAtMs
    // (GetClock() time). Only called on a real clock.
    virtual void WaitForEvents(std::optional<std::uint64_t> wakeAtMs) = 0;
    // Ends a WaitForEvents early: a message was posted or a loop was ended. The one call that
    // may come from another thread (PostQuitMessage).
    virtual void WakeUp() = 0;
};

// The backend in use: the installed one, else the built-in headless backend. Installing
// replaces the backend for windows created afterwards; it is done before the first window.
// Not owned; nullptr restores the headless backend.
void InstallWindowBackend(IWindowBackend* backend);
IWindowBackend& GetWindowBackend();
