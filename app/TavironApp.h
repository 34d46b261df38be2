#pragma once
// CTavironApp: the application object. Beside the start-up and the shut-down (InitInstance,
// ExitInstance) it holds the table settings the host object writes and local play reads. The
// program creates the one object; the steps that need the game window reach it through the
// start-up hooks the program installs (SetStartupHooks), so nothing here includes window/.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiplusTypes.h"
#include "platform/window/Application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CStartGame;
class NamedMutex;
class StartGameServer;

// What the start-up asks of the program around it. Every hook may be empty.
struct StartupHooks {
    // Adds the single-document template (document, frame, view).
    std::function<void()> addDocumentTemplate;
    // Opens the file named on a start by hand in local mode (CTavironApp::OpenStartupFile).
    std::function<void(const std::string& commandLine)> openStartupFile;
    // Loads the options file.
    std::function<void()> loadGameOptions;
    // True when the start needs a display and one is there; false ends the start (one line on
    // standard error, exit code 1).
    std::function<bool()> hasDisplay;
    // Connects the session bus and installs it (InstallSessionBus); false when there is none.
    std::function<bool()> connectBus;
    // The last step of the exit: the windows and the bus go.
    std::function<void()> exitInstance;
};

class CTavironApp : public CWinApp {
public:
    CTavironApp();
    ~CTavironApp() override;

    // The command line (CommandLine.h) and hooks, set by the program before AfxWinMain.
    void SetCommandLine(std::string commandLine) { m_commandLine = std::move(commandLine); }
    void SetStartupHooks(StartupHooks hooks) { m_hooks = std::move(hooks); }

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The table settings the hall hands over; only local play reads any of them.
    BYTE ListHead[316] = {};
    std::string ComInfo;
    std::string ReviewFileName;
    std::string DllFileName;
    std::string CurrentDirectory;
    std::int16_t SendTime = 0;
    std::int32_t IsDouble = 0;
    std::int32_t ScorePerLevel = 0;
    std::vector<std::string> LevelInfos;
    // The object ShowWindow last arrived on; not owned, cleared when that object goes.
    CStartGame* HostInterface = nullptr;

    // The exit code a start that failed ends with (1 for a start that needed what is missing).
    int StartFailureCode() const { return m_startFailureCode; }

    // The module serves the bus (a start by activation) and owns its name.
    bool IsServingBus() const { return m_server != nullptr; }

private:
    BOOL FailStart(int exitCode, const char* line);
    BOOL FailWithoutBus();
    // Gives the bus name back and stops serving; the next call to the name starts a new process.
    void StopServing();

    std::string m_commandLine;
    StartupHooks m_hooks;
    int m_startFailureCode = 0;
    bool m_ownsBusName = false;
    std::unique_ptr<StartGameServer> m_server;
    // The single-instance mutex "Kestrin" of a start by hand.
    std::unique_ptr<NamedMutex> InstanceMutex;
    ULONG_PTR GdiplusToken = 0;
};

// The application object when it is a CTavironApp; nullptr otherwise.
CTavironApp* GetTavironApp();
