/*
 * Lets tests run the window system on virtual time. Input helpers convert client points to screen
 * points, inject the event through virtual methods and then pump until no work is left. Pumping
 * alone never moves the clock: Advance does so explicitly, and OnLoopIdle does so when a running
 * loop has nothing to dispatch. Clock and idle handler are installed globally by the constructor
 * and removed by the destructor after the windows are gone.
 */
#include "platform/testing/WindowTestDriver.h"

#include "platform/base/DispatchGuard.h"
#include "platform/base/Gbk.h"
#include "platform/base/WideText.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

#include <sstream>
#include <stdexcept>

WindowTestDriver::WindowTestDriver(Limits limits) : m_limits(limits) {
    InstallClock(&m_clock);
    SetLoopIdleHandler([this] { return OnLoopIdle(); });
}

WindowTestDriver::~WindowTestDriver() {
    DestroyAllWindows();
    SetLoopIdleHandler(nullptr);
    InstallClock(nullptr);
}

void WindowTestDriver::DestroyAllWindows() {
    // Works on a copy because destroying windows changes the list; the lookup skips a window that
    // went away with an earlier one.
    for (HWND window : std::vector<HWND>(WindowSystem::TopLevels())) {
        if (CWnd* object = CWnd::FromHandle(window)) {
            object->DestroyWindow();
        }
    }
    WindowSystem::DropAllQueuedMessages();
    while (DispatchPendingWork()) {
    }
    // Asked first because without a pending quit the main loop would really run.
    if (IsQuitRequested()) {
        RunMainLoop(); // returns at once and clears a quit left by a destroyed main window
    }
}

void WindowTestDriver::PumpUntilIdle() {
    std::size_t count = 0;
    while (DispatchPendingWork()) {
        // Counts units of work within this call only; exactly maxDispatches units still pass.
        if (++count > m_limits.maxDispatches) {
            throw WatchdogExpired("PumpUntilIdle: still busy after the dispatch limit");
        }
    }
}

void WindowTestDriver::Advance(std::uint64_t ms) {
    const std::uint64_t target = m_clock.NowMs() + ms;
    // Work already pending runs at the old time, and may set timers that the loop below must see.
    PumpUntilIdle();
    while (true) {
        const auto next = WindowSystem::Timers().NextDue();
        if (!next || *next > target) {
            break;
        }
        // From 1000, Advance(250) with a 100 ms timer stops at 1100 and 1200, then ends at 1250.
        m_clock.SetMs(*next);
        PumpUntilIdle();
    }
    m_clock.SetMs(target);
    PumpUntilIdle();
}

void WindowTestDriver::WhenIdle(std::function<void()> step) {
    m_steps.push_back(std::move(step));
}

// Returning true tells the loop to look for work again; false means that neither a step nor a
// timer is left to end it.
bool WindowTestDriver::OnLoopIdle() {
    if (!m_steps.empty()) {
        auto step = std::move(m_steps.front());
        // Removed before it runs, because a step may open another modal loop that comes back here
        // and must get the next step.
        m_steps.pop_front();
        // Each step gives the loop a fresh allowance of virtual time.
        m_loopMovedMs = 0;
        step();
        return true;
    }
    const auto next = WindowSystem::Timers().NextDue();
    if (!next) {
        return false;
    }
    const std::uint64_t now = m_clock.NowMs();
    // An overdue timer adds 0; the unsigned subtraction would otherwise wrap to a huge value.
    m_loopMovedMs += *next > now ? *next - now : 0;
    if (m_loopMovedMs > m_limits.maxLoopVirtualMs) {
        m_loopMovedMs = 0;
        throw WatchdogExpired("modal loop: virtual time limit reached without an end");
    }
    m_clock.SetMs(*next);
    return true;
}

// A handle without a window object leaves the point unchanged, so it is then taken as a screen
// position.
POINT WindowTestDriver::ToScreen(HWND window, POINT client) const {
    if (CWnd* object = CWnd::FromHandle(window)) {
        object->ClientToScreen(&client);
    }
    return client;
}

void WindowTestDriver::MouseAtScreen(POINT screen, MouseAction action, MouseButton button,
                                     WPARAM modifiers) {
    InjectMouse(screen, action, button, modifiers);
    PumpUntilIdle();
}

void WindowTestDriver::MouseMove(HWND window, POINT client, WPARAM modifiers) {
    MouseAtScreen(ToScreen(window, client), MouseAction::Move, MouseButton::None, modifiers);
}

void WindowTestDriver::MouseDown(HWND window, POINT client, MouseButton button) {
    MouseAtScreen(ToScreen(window, client), MouseAction::Press, button);
}

void WindowTestDriver::MouseUp(HWND window, POINT client, MouseButton button) {
    MouseAtScreen(ToScreen(window, client), MouseAction::Release, button);
}

void WindowTestDriver::Click(HWND window, POINT client, MouseButton button) {
    // Converted once, so the release lands on the same screen spot even if the press handler moves
    // or destroys the window.
    const POINT screen = ToScreen(window, client);
    MouseAtScreen(screen, MouseAction::Press, button);
    MouseAtScreen(screen, MouseAction::Release, button);
}

// Nothing here advances the clock between the two clicks.
void WindowTestDriver::DoubleClick(HWND window, POINT client) {
    Click(window, client);
    Click(window, client);
}

void WindowTestDriver::KeyPress(UINT virtualKey) {
    InjectKey(virtualKey, true);
    PumpUntilIdle();
    InjectKey(virtualKey, false);
    PumpUntilIdle();
}

void WindowTestDriver::KeyDown(UINT virtualKey) {
    InjectKey(virtualKey, true);
    PumpUntilIdle();
}

void WindowTestDriver::KeyUp(UINT virtualKey) {
    InjectKey(virtualKey, false);
    PumpUntilIdle();
}

void WindowTestDriver::TypeText(const std::string& utf8) {
    InjectText(utf8, false);
    PumpUntilIdle();
}

void WindowTestDriver::CommitInputText(const std::string& utf8) {
    InjectText(utf8, true);
    PumpUntilIdle();
}

// The commit flag is ignored here: committed text arrives character by character, just like typed
// text.
void WindowTestDriver::InjectText(const std::string& utf8, bool) {
    for (const wchar_t character : WideFromUtf8(utf8)) {
        ReportCharInput(static_cast<char32_t>(character));
    }
}

void WindowTestDriver::InjectMouse(POINT screen, MouseAction action, MouseButton button,
                                   WPARAM modifiers) {
    ReportMouseInput(screen, action, button, modifiers);
}

void WindowTestDriver::InjectKey(UINT virtualKey, bool down) {
    ReportKeyInput(virtualKey, down, false);
}

// Walks each top-level window depth first, parents before children, indenting two spaces per
// level. Owned windows are not nested under their owner; the owner field shows that link.
std::string WindowTestDriver::DescribeWindowTree() {
    std::ostringstream out;
    std::function<void(HWND, int)> describe = [&](HWND window, int depth) {
        const WindowState* state = WindowSystem::State(window);
        CWnd* object = CWnd::FromHandle(window);
        if (state == nullptr || object == nullptr) {
            return;
        }
        RECT rect;
        object->GetWindowRect(&rect);
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << window << " \""
            << state->className << "\" id=" << state->id << " \"" << GbkToUtf8(state->text)
            << "\" (" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom
            << ") client " << (state->client.right - state->client.left) << "x"
            << (state->client.bottom - state->client.top);
        if (state->owner != 0) {
            out << " owner=" << state->owner;
        }
        // Reports the window's own style bit, so a child of a hidden parent can still read as
        // visible.
        out << ((state->style & WS_VISIBLE) ? " visible" : " hidden");
        if (state->style & WS_DISABLED) {
            out << " disabled";
        }
        if (state->placement == Placement::Maximized) {
            out << " maximized";
        } else if (state->placement == Placement::Minimized) {
            out << " minimized";
        }
        if (state->shape) {
            out << " shaped";
        }
        if (state->exStyle & WS_EX_TOPMOST) {
            out << " topmost";
        }
        if (state->alpha != 255) {
            out << " alpha=" << state->alpha;
        }
        out << "\n";
        for (HWND child : state->children) {
            describe(child, depth + 1);
        }
    };
    for (HWND window : WindowSystem::TopLevels()) {
        describe(window, 0);
    }
    return out.str();
}
