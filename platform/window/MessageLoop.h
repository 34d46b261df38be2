#pragma once
// The message loops. One FIFO queue holds the posted messages of all windows; a loop takes, in
// this order of priority, a posted message, an input event, a paint and a due timer, and
// dispatches it; with nothing to do it waits for the backend (on the real clock) or asks the
// idle handler (on a manual clock). The application's main loop is CWinApp::Run; modal loops
// (CWnd::RunModalLoop, ModalLoop) nest inside it and keep dispatching everything.

#include "platform/window/Messages.h"

#include <functional>

// A modal loop not tied to a window (message boxes, file dialogs, waits on sockets).
class ModalLoop {
public:
    ModalLoop() = default;
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
    // Runs until End (returns its result) or until the application quits (returns -1). A loop
    // that is already running cannot be run again (returns -1 at once).
    int Run();
    // Ends the loop once control returns to it; a loop nested inside keeps running until it
    // ends itself. Ending a loop that is not running makes its next Run return at once.
    void End(int result);
    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;
    bool m_endRequested = false;
    int m_result = 0;
    struct LoopFrame* m_frame = nullptr;
};

// Ends the main loop with `exitCode` (and every modal loop on the way, with -1). The request
// stays until the main loop has ended. The only call of the window system that another thread
// may make (it wakes the game thread's wait).
void PostQuitMessage(int exitCode);
bool IsQuitRequested();

// Runs the main loop until PostQuitMessage; returns the exit code and clears the request.
int RunMainLoop();

// Dispatches one unit of pending work (posted message, input, paint, due timer) without
// waiting; false when there was none. For backends and test drivers.
bool DispatchPendingWork();
// How many posted messages are waiting.
std::size_t PendingPostedMessages();

// On a manual clock a loop with nothing to do calls this handler, which must make progress
// (inject input, move the clock, end the loop) and return true, or return false, which makes
// the loop throw WatchdogExpired (platform/base/DispatchGuard.h), which passes every dispatch
// boundary: a test loop that can never end fails instead of hanging.
void SetLoopIdleHandler(std::function<bool()> handler);

// What gives back the object a posted message carries when the message is dropped undelivered:
// its window was destroyed before the message was dispatched, or the queue was cleared. Each
// message id that carries an owned object (WM_GAMEMSG's shared message, WM_ACTIONCHOSEN's
// request, ...) has its own handler, so none has to know the others. Installing replaces that
// id's handler; an empty function removes it. Messages of an id without a handler are dropped
// silently. Game thread only.
void SetDiscardedMessageHandler(UINT message, std::function<void(const MSG&)> handler);
