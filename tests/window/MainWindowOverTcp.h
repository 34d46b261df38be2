#pragma once
// The main window on the Qt harness with the Qt socket control, for sessions against the test
// game server (tests/peer): host settings and sequence counters fresh for each case, a probe
// window that records every game message the frame hands on, and a chat view whose lines are
// kept as UTF-8. The including test is compiled as UTF-8.

#include "GameMessageWindow.h"
#include "MainWindowFixture.h"
#include "QtDriver.h"

#include "app/HostSettings.h"
#include "platform/base/Gbk.h"
#include "platform/qt/net/QtSocketControl.h"
#include "protocol/SequenceCounters.h"
#include "social/BaseChatView.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class MainWindowOverTcp : public MainWindowTestOn<QtDriver> {
protected:
    void SetUp() override {
        MainWindowTestOn<QtDriver>::SetUp();
        ResetHostSettings();
        ResetSequences();
        QtSocketControl::Install();
        SetSocketConnectTimeout(8000);
    }
    void TearDown() override {
        m_frame.reset();
        CMainView::SetPaneMakers({});
        SetSocketControlFactory(nullptr);
        ResetHostSettings();
        ResetSequences();
        MainWindowTestOn<QtDriver>::TearDown();
    }

    // The pane makers with the program's chat view, its lines going to `chat`; the case adds its
    // own makers before installing them.
    MainViewPaneMakers ChatMakers() {
        MainViewPaneMakers makers;
        makers.chatView = [](CWnd* mainView) -> std::unique_ptr<CWnd> {
            auto view = std::make_unique<CBaseChatView>();
            if (!view->Create(mainView))
                return nullptr;
            return view;
        };
        makers.asChatView = [](CWnd* window) { return dynamic_cast<CBaseChatView*>(window); };
        makers.addLine = [this](CBaseChatView*, const ChatFontInfo&, const char* text) {
            chat.push_back(GbkToUtf8(text));
        };
        return makers;
    }
    // Opens the frame for the server at 127.0.0.1:`port`, with the probe among its receivers.
    void OpenFrame(int port) {
        ConnectSettings.serverAddress = "127.0.0.1";
        ConnectSettings.serverPort = port;
        m_frame = std::make_unique<CMainFrame>();
        m_app.m_pMainWnd = m_frame.get();
        ASSERT_TRUE(m_frame->LoadFrame("Lanvik"));
        ASSERT_NE(m_frame->SocketControl(), nullptr);
        ASSERT_TRUE(probe.Open());
        m_frame->AddReceiver(probe.GetSafeHwnd());
        m_harness.PumpUntilIdle();
    }
    bool Seen(std::int16_t type) const {
        return std::any_of(seen.begin(), seen.end(),
                           [type](const SeenMessage& message) { return message.type == type; });
    }
    // Runs Qt's events and the layer's work until the condition holds; false after 15 s (the
    // watchdog: the server is a separate process on real sockets).
    bool SpinUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            m_harness.PumpUntilIdle();
        }
        return true;
    }

    std::vector<std::string> chat;
    std::vector<SeenMessage> seen;
    GameMessageWindow probe{&seen};
};
