#pragma once
// Drives the window system in tests: a manual clock, pump-until-idle with a watchdog, scripted
// steps for modal loops, input at window coordinates and a description of the window tree. The
// headless harness (HeadlessWindowHarness.h) and the Qt harness (platform/qt/testing/) build on
// it; only one driver may exist at a time.
//
// Watchdogs, which throw WatchdogExpired (platform/base/DispatchGuard.h): PumpUntilIdle throws
// after `maxDispatches` units of work in one call (a handler that keeps re-posting itself); a
// modal loop that runs out of work first runs the next WhenIdle step, else moves the clock to the
// next timer, else throws (nothing could ever end it); it throws as well once it has moved the
// clock by more than `maxLoopVirtualMs`.

#include "platform/base/Clock.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class WindowTestDriver {
public:
    struct Limits {
        std::size_t maxDispatches = 100000;
        std::uint64_t maxLoopVirtualMs = 60ull * 60 * 1000;
    };

    explicit WindowTestDriver(Limits limits);
    WindowTestDriver() : WindowTestDriver(Limits{}) {}
    WindowTestDriver(const WindowTestDriver&) = delete;
    WindowTestDriver& operator=(const WindowTestDriver&) = delete;
    // Destroys the windows still open and restores the clock and the idle handler.
    virtual ~WindowTestDriver();

    ManualClock& Clock() { return m_clock; }
    // Dispatches until nothing is pending (posted messages, input, paints, due timers).
    void PumpUntilIdle();
    // Moves the clock by `ms`, stopping at every due timer on the way so that the ticks fire in
    // time order, and pumps after each step.
    void Advance(std::uint64_t ms);
    // A step for a modal loop to run when it has nothing else to do (first come, first run).
    void WhenIdle(std::function<void()> step);
    std::size_t PendingIdleSteps() const { return m_steps.size(); }

    // Input at a window's client coordinates, sent as the backend would report it (so it is
    // routed by position like a real event), each followed by PumpUntilIdle.
    void MouseMove(HWND window, POINT client, WPARAM modifiers = 0);
    void MouseDown(HWND window, POINT client, MouseButton button = MouseButton::Left);
    void MouseUp(HWND window, POINT client, MouseButton button = MouseButton::Left);
    void Click(HWND window, POINT client, MouseButton button = MouseButton::Left);
    void DoubleClick(HWND window, POINT client);
    void MouseAtScreen(POINT screen, MouseAction action, MouseButton button, WPARAM modifiers = 0);
    void KeyPress(UINT virtualKey);
    void KeyDown(UINT virtualKey);
    void KeyUp(UINT virtualKey);
    // Text typed by the user into the focus window, one character after another; into a
    // layer-drawn window each character comes as WM_CHAR.
    void TypeText(const std::string& utf8);
    // Text committed by an input method into the focus window at once.
    void CommitInputText(const std::string& utf8);

    // One line per window, indented by depth: handle, class name, id, text (UTF-8), window
    // rectangle on screen, client size and flags (visible, disabled, maximised, minimised,
    // shaped, topmost, alpha).
    static std::string DescribeWindowTree();

protected:
    virtual void InjectMouse(POINT screen, MouseAction action, MouseButton button,
                             WPARAM modifiers);
    virtual void InjectKey(UINT virtualKey, bool down);
    // The default reports each character for a layer-drawn window.
    virtual void InjectText(const std::string& utf8, bool inputMethodCommit);
    // Called by the destructor of a derived harness before its backend goes away.
    void DestroyAllWindows();

private:
    bool OnLoopIdle();
    POINT ToScreen(HWND window, POINT client) const;

    Limits m_limits;
    ManualClock m_clock;
    std::deque<std::function<void()>> m_steps;
    std::uint64_t m_loopMovedMs = 0;
};
