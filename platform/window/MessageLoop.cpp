/*
 * Runs nested message loops: each pass lets the backend process native events, then dispatches one
 * unit of work, and waits only when none was pending. The main loop and ModalLoop share RunFrame,
 * each with a LoopFrame on its own stack, listed in WS::Loops() while it runs. A frame's own flag
 * ends that loop; the shared quit flag ends them all until RunMainLoop clears it.
 */
#include "platform/window/MessageLoop.h"

#include "platform/base/Clock.h"
#include "platform/base/DispatchGuard.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <atomic>

using WS = WindowSystem;

namespace {

// The quit request is the one thing another thread may touch (a shut-down monitor ends the
// program through it); everything else belongs to the game thread.
std::atomic<bool> g_quitRequested{false};
std::atomic<int> g_quitCode{0};
std::function<bool()> g_idleHandler;

// Keeps the loop stack right when a handler throws (the test watchdogs do).
class FrameGuard {
public:
    explicit FrameGuard(LoopFrame& frame) : m_frame(frame) { WS::Loops().push_back(&frame); }
    ~FrameGuard() {
        auto& loops = WS::Loops();
        loops.erase(std::remove(loops.begin(), loops.end(), &m_frame), loops.end());
    }

private:
    LoopFrame& m_frame;
};

} // namespace

int RunFrame(LoopFrame& frame) {
    FrameGuard guard(frame);
    IWindowBackend& backend = GetWindowBackend();
    while (!frame.ended && !g_quitRequested) {
        backend.ProcessNativeEvents();
        if (frame.ended || g_quitRequested) {
            break;
        }
        if (WS::DispatchNext()) {
            continue;
        }
        // Another thread may have quit since the last check; on a manual clock the idle branch
        // could then throw instead of ending.
        if (frame.ended || g_quitRequested) {
            break;
        }
        if (GetClock().IsManual()) {
            if (!g_idleHandler || !g_idleHandler()) {
                throw WatchdogExpired("message loop idle on a manual clock with nothing to end it");
            }
        } else {
            backend.WaitForEvents(WS::Timers().NextDue());
        }
    }
    // Reached by a quit without End, which gives -1; after End(5) the 5 stands.
    if (!frame.ended) {
        frame.ended = true;
        frame.result = -1;
    }
    return frame.result;
}

int ModalLoop::Run() {
    if (m_running) {
        return -1;
    }
    LoopFrame frame;
    if (m_endRequested) {
        frame.ended = true;
        frame.result = m_result;
    }
    // An early End counts once: End(7) before Run returns 7 with nothing dispatched, and the
    // following Run loops normally.
    m_endRequested = false;
    m_running = true;
    m_frame = &frame;
    int result = -1;
    try {
        result = RunFrame(frame);
    } catch (...) {
        // The frame dies with this call, so End must not find its address afterwards.
        m_running = false;
        m_frame = nullptr;
        throw;
    }
    m_running = false;
    m_frame = nullptr;
    return result;
}

void ModalLoop::End(int result) {
    if (m_frame != nullptr) {
        m_frame->ended = true;
        m_frame->result = result;
        WS::WakeUp();
    } else {
        m_endRequested = true;
        m_result = result;
    }
}

void PostQuitMessage(int exitCode) {
    // Stored before the flag, so a loop that sees the request also sees its code.
    g_quitCode = exitCode;
    g_quitRequested = true;
    GetWindowBackend().WakeUp();
}

bool IsQuitRequested() {
    return g_quitRequested;
}

int RunMainLoop() {
    LoopFrame frame;
    RunFrame(frame);
    const int code = g_quitCode;
    g_quitRequested = false;
    g_quitCode = 0;
    return code;
}

bool DispatchPendingWork() {
    return WS::DispatchNext();
}

std::size_t PendingPostedMessages() {
    return WS::PostedQueue().size();
}

void SetLoopIdleHandler(std::function<bool()> handler) {
    g_idleHandler = std::move(handler);
}
