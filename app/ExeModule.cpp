#include "app/ExeModule.h"

#include "platform/base/Check.h"
#include "platform/window/Wnd.h"

CExeModule& ExeModule() {
    static CExeModule module;
    return module;
}

LONG CExeModule::Lock() {
    ++m_lockCount;
    StopIdleTimer();
    return m_lockCount;
}

LONG CExeModule::Unlock() {
    JUNQI_CHECK_GT(m_lockCount, 0);
    if (--m_lockCount == 0) {
        StartIdleTimer();
    }
    return m_lockCount;
}

void CExeModule::EnableIdleExit(std::function<void()> exit) {
    m_idleExit = std::move(exit);
}

void CExeModule::StartIdleTimer() {
    if (!m_idleExit) {
        return;
    }
    // Re-arming restarts the 5 s from now: the delay counts from the last time the count fell
    // to zero.
    m_timer = ::SetTimer(0, m_timer, kIdleTimeMs, &CExeModule::OnIdleTimer);
}

void CExeModule::StopIdleTimer() {
    if (m_timer != 0) {
        ::KillTimer(0, m_timer);
        m_timer = 0;
    }
}

void CExeModule::OnIdleTimer(HWND, UINT, UINT_PTR, DWORD) {
    CExeModule& module = ExeModule();
    module.StopIdleTimer();
    if (module.m_lockCount == 0 && module.m_idleExit) {
        // The exit may end the process's loops; it runs once.
        auto exit = module.m_idleExit;
        exit();
    }
}

void CExeModule::Term() {
    StopIdleTimer();
    m_idleExit = nullptr;
    m_lockCount = 0;
}
