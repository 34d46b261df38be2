#include "app/TavironApp.h"

#include "app/CommandLine.h"
#include "app/ExeModule.h"
#include "app/Registration.h"
#include "app/StartGameServer.h"
#include "platform/bus/Bus.h"
#include "platform/files/NamedMutex.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <cstdio>

namespace {

constexpr char kInstanceMutexName[] = "Kestrin";

bool HasArguments(const std::string& commandLine) {
    return commandLine.find_first_not_of(" \t") != std::string::npos;
}

} // namespace

CTavironApp* GetTavironApp() {
    return dynamic_cast<CTavironApp*>(AfxGetApp());
}

CTavironApp::CTavironApp() : CWinApp("Lanvik军旗!") {}

CTavironApp::~CTavironApp() = default;

// Without its bus the process cannot be the hall's server, as a start whose COM failed.
BOOL CTavironApp::FailWithoutBus() {
    AfxMessageBox("OLE Initialization Failed!");
    m_startFailureCode = 1;
    return FALSE;
}

BOOL CTavironApp::FailStart(int exitCode, const char* line) {
    if (line != nullptr) {
        std::fprintf(stderr, "%s\n", line);
    }
    m_startFailureCode = exitCode;
    return FALSE;
}

BOOL CTavironApp::InitInstance() {
    const Gdiplus::GdiplusStartupInput startup;
    Gdiplus::GdiplusStartup(&GdiplusToken, &startup, nullptr);
    if (m_hooks.addDocumentTemplate) {
        m_hooks.addDocumentTemplate();
    }

    // Every start registers, before the command line is looked at.
    RegisterAtStart();

    switch (ParseStartMode(m_commandLine)) {
    case StartMode::UnregServer:
        UnregisterStartGameClass();
        return FALSE;
    case StartMode::RegServer:
        RegisterStartGameClass();
        return FALSE;
    case StartMode::Embedding: {
        if (m_hooks.hasDisplay && !m_hooks.hasDisplay()) {
            return FailStart(1, "junqi: the game window needs a display, and there is none");
        }
        if (!m_hooks.connectBus || !m_hooks.connectBus() || GetSessionBus() == nullptr) {
            return FailWithoutBus();
        }
        IBusService& bus = *GetSessionBus();
        switch (bus.OwnName(kStartGameBusName)) {
        case BusNameResult::Owned:
            break;
        case BusNameResult::Taken:
            return FailStart(1, "junqi: another process serves Kestrin.StartGame on this bus");
        case BusNameResult::Failed:
            return FailWithoutBus();
        }
        m_ownsBusName = true;
        m_server = std::make_unique<StartGameServer>(bus);
        if (!m_server->Start()) {
            StopServing();
            return FailWithoutBus();
        }
        ExeModule().EnableIdleExit([this] {
            StopServing();
            PostQuitMessage(0);
        });
        // Activated to answer a call that may create nothing: end after the idle time unless
        // an object or a lock arrives first.
        ExeModule().StartIdleTimer();
        return TRUE;
    }
    case StartMode::ByHand:
        break;
    }

    // A start by hand. Another one running ends this one without a word.
    if (NamedMutex::IsOwnedElsewhere(kInstanceMutexName)) {
        return FALSE;
    }
    InstanceMutex = NamedMutex::Acquire(kInstanceMutexName);
    if (InstanceMutex == nullptr) {
        return FALSE;
    }
    if (m_hooks.loadGameOptions) {
        m_hooks.loadGameOptions();
    }
    if (HasArguments(m_commandLine)) {
        if (m_hooks.hasDisplay && !m_hooks.hasDisplay()) {
            return FailStart(1, "junqi: the game window needs a display, and there is none");
        }
        if (m_hooks.openStartupFile) {
            m_hooks.openStartupFile(m_commandLine);
        }
    }
    // No window opened: the start only registered, and the process ends.
    return m_pMainWnd != nullptr ? TRUE : FALSE;
}

void CTavironApp::StopServing() {
    m_server.reset();
    if (m_ownsBusName && GetSessionBus() != nullptr) {
        GetSessionBus()->ReleaseName(kStartGameBusName);
    }
    m_ownsBusName = false;
}

int CTavironApp::ExitInstance() {
    Gdiplus::GdiplusShutdown(GdiplusToken);
    InstanceMutex.reset();
    StopServing();
    // The program's windows and its own host object of a local table go first: releasing that
    // object still counts the module's locks down.
    if (m_hooks.exitInstance) {
        m_hooks.exitInstance();
    }
    ExeModule().Term();
    return m_startFailureCode != 0 ? m_startFailureCode : CWinApp::ExitInstance();
}
