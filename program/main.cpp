// The game program: the application object with the program's hooks. Registration and a start
// by hand without a file need neither a display nor a bus, so they run before Qt starts; a start
// that needs a display and has none ends at once with one line on standard error.

#include "app/CommandLine.h"
#include "app/TavironApp.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/bus/SessionBus.h"
#include "platform/qt/web/QtHostedWebView.h"
#include "program/GameProgram.h"
#include "res/ModuleResources.h"
#include "social/SocialPanes.h"
#include "window/ArmyBoardWindow.h"
#include "window/BoardStateFile.h"
#include "window/InvitationQuestion.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

bool NeedsDisplay(const std::string& commandLine) {
    switch (ParseStartMode(commandLine)) {
    case StartMode::RegServer:
    case StartMode::UnregServer:
        return false;
    case StartMode::Embedding:
        return true;
    case StartMode::ByHand:
        break;
    }
    return commandLine.find_first_not_of(" \t") != std::string::npos;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// Test drivers name a folder in JUNQI_TEST_STATE_DIR; the board then keeps its model in a file
// of this process there. The folder is only written into, under a name of the program's own.
void UseTestStateFolder() {
    const char* folder = std::getenv("JUNQI_TEST_STATE_DIR");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    SetBoardStateFile(std::string(folder) + "/state-" + std::to_string(getpid()) + ".txt");
}

// End-to-end runs without a person at the screen set JUNQI_TEST_INVITATION_ANSWER to "accept" or
// "refuse": the invitation's window then answers itself. Any other value asks the user.
void UseTestInvitationAnswer() {
    const char* answer = std::getenv("JUNQI_TEST_INVITATION_ANSWER");
    if (answer == nullptr) {
        return;
    }
    const std::string value(answer);
    if (value == "accept") {
        SetInvitationAnswer(InvitationAnswer::Accept);
    } else if (value == "refuse") {
        SetInvitationAnswer(InvitationAnswer::Refuse);
    }
}

} // namespace

int main(int argc, char** argv) {
    InstallModuleResources();
    InstallSocialPanes();
    InstallBoardWindowFactory();
    UseTestStateFolder();
    UseTestInvitationAnswer();
    CTavironApp application;
    const std::string commandLine = CommandLineFromArguments(argc, argv);
    application.SetCommandLine(commandLine);
    CGameProgram program;
    StartupHooks hooks = program.Hooks();
    hooks.connectBus = [] { return InstallQtSessionBus(); };
    hooks.exitInstance = [exit = hooks.exitInstance] {
        exit();
        // The bus goes after the windows and the host object that answered on it.
        UninstallQtSessionBus();
    };
    application.SetStartupHooks(std::move(hooks));
    if (!NeedsDisplay(commandLine)) {
        return AfxWinMain();
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "junqi: the game window needs a display (DISPLAY is not set)\n");
        return 1;
    }
    return RunQtApplication(argc, argv, &RegisterQtWebView);
}
