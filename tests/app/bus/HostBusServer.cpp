// A stand-in for the program on a real bus: the start-up and the host object of app/, served by
// the Qt bus backend, with a game window that only answers what the host object asks of it. Its
// confirmation window stays open until the hall sets the seat count to 99 (accepted) or its
// 21-second countdown ends (refused), so a test decides the answer through the bus itself while
// the window's modal loop serves that call.

#include "app/CommandLine.h"
#include "app/HostWindow.h"
#include "app/TavironApp.h"
#include "model/SharedWords.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/bus/SessionBus.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <cstdio>

namespace {

constexpr std::int16_t kAcceptingSeatCount = 99;
constexpr UINT kCountdownMs = 21000;
constexpr UINT kPollMs = 20;

ModalLoop* g_dialog = nullptr;
int g_dialogMs = 0;

void OnDialogTick(HWND, UINT, UINT_PTR, DWORD) {
    g_dialogMs += kPollMs;
    if (SeatCount == kAcceptingSeatCount) {
        g_dialog->End(1);
    } else if (g_dialogMs >= static_cast<int>(kCountdownMs)) {
        g_dialog->End(0);
    }
}

class AnsweringHostWindow final : public IHostWindow {
public:
    void ShowGameWindow() override { m_frame = true; }
    bool HasGameFrame() const override { return m_frame; }
    bool ConfirmInvitation(const std::string&) override {
        ModalLoop dialog;
        g_dialog = &dialog;
        g_dialogMs = 0;
        const UINT_PTR timer = ::SetTimer(0, 0, kPollMs, &OnDialogTick);
        const int result = dialog.Run();
        ::KillTimer(0, timer);
        g_dialog = nullptr;
        return result == 1;
    }
    void AddAdvertLine(const ChatFontInfo&, const std::string& link,
                       const std::string& text) override {
        std::printf("advert %s %s\n", link.c_str(), text.c_str());
        std::fflush(stdout);
    }
    void AddChatLine(const ChatFontInfo&, const std::string& text) override {
        std::printf("line %s\n", text.c_str());
        std::fflush(stdout);
    }

private:
    bool m_frame = false;
};

} // namespace

int main(int argc, char** argv) {
    CTavironApp app;
    app.SetCommandLine(CommandLineFromArguments(argc, argv));
    AnsweringHostWindow window;
    InstallHostWindow(&window);
    StartupHooks hooks;
    hooks.hasDisplay = [] { return true; };
    hooks.connectBus = [] { return InstallQtSessionBus(); };
    hooks.exitInstance = [] { UninstallQtSessionBus(); };
    app.SetStartupHooks(hooks);
    const int code = RunQtApplication(argc, argv);
    InstallHostWindow(nullptr);
    return code;
}
