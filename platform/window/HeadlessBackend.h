#pragma once
// The backend without a display: native windows (top-level windows) are records with an
// in-memory client surface, into which the window system composes their children.
// It serves the tests that need no window system (model, protocol and layer tests) and is the
// backend in use until another is installed. Waiting on the real clock sleeps until the next
// timer or a wake-up.

#include "platform/window/WindowBackend.h"

#include <condition_variable>
#include <mutex>
#include <vector>

class HeadlessBackend final : public IWindowBackend {
public:
    // What the backend remembers of each native window, for inspection by tests.
    struct NativeRecord {
        RECT window;
        RECT client;
        bool visible = false;
        bool hasShape = false;
        int alpha = 255;
        bool staysOnTop = false;
        HWND owner = 0; // the window whose native window it was made transient for
        std::string title;
        HCURSOR cursor = 0;
        int raiseCount = 0;
        int presentCount = 0;
    };

    explicit HeadlessBackend(SIZE screen = SIZE{1024, 768}) : m_screen(screen) {}
    void SetScreenSize(SIZE screen) { m_screen = screen; }
    // The record of a live window's native window; nullptr for none.
    const NativeRecord* Record(HWND window) const;

    std::unique_ptr<INativeWindow> CreateNativeWindow(HWND window, INativeWindow* owner,
                                                      const NativeWindowStyle& style) override;
    SIZE ScreenSize() const override { return m_screen; }
    void ProcessNativeEvents() override {}
    void WaitForEvents(std::optional<std::uint64_t> wakeAtMs) override;
    void WakeUp() override;

private:
    class Native;
    friend class Native;
    SIZE m_screen;
    std::vector<std::pair<HWND, Native*>> m_natives;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};
