#pragma once
// CExeModule: the local server's module. It counts the module's locks (every live host object,
// in-process ones included, and every server lock a client holds) and ends an idle server: when
// the count returns to 0 a 5-second thread timer starts on the game thread, a new lock stops it,
// and when it fires with the count still 0 the idle exit runs. No other thread is involved.

#include "platform/base/WinTypes.h"

#include <functional>

class CExeModule {
public:
    static constexpr UINT kIdleTimeMs = 5000;

    CExeModule() = default;
    CExeModule(const CExeModule&) = delete;
    CExeModule& operator=(const CExeModule&) = delete;

    // Return the new count. Unlock below 0 is a programmer error.
    LONG Lock();
    LONG Unlock();
    LONG GetLockCount() const { return m_lockCount; }

    // Makes the module end the process when idle (a process serving the bus): `exit` runs when
    // the idle timer fires with no lock. Without it the locks are only counted.
    void EnableIdleExit(std::function<void()> exit);
    // Starts the idle timer now, as a process started by activation does before anyone has
    // asked it for anything.
    void StartIdleTimer();
    bool IsIdleTimerRunning() const { return m_timer != 0; }
    // Stops the timer and forgets the exit and the count (the end of the process, tests).
    void Term();

private:
    static void OnIdleTimer(HWND window, UINT message, UINT_PTR id, DWORD timeMs);
    void StopIdleTimer();

    LONG m_lockCount = 0;
    UINT_PTR m_timer = 0;
    std::function<void()> m_idleExit;
};

// The one module object of the process.
CExeModule& ExeModule();
