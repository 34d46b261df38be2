#include "RecordingWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr UINT WM_PING = WM_USER + 1;

class ModalLoopTest : public ::testing::Test {
protected:
    HeadlessWindowHarness harness;
    std::vector<Received> log;
};

TEST_F(ModalLoopTest, NestedLoopDispatchesTimersAndPostedMessagesAndReturnsItsResult) {
    RecordingWindow frame(&log), dialog(&log);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    int ticks = 0;
    bool pinged = false;
    // The frame's timer keeps running under the dialog; the dialog ends itself on its third
    // tick, after a message posted from outside has arrived.
    frame.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_TIMER) {
            ++ticks;
        }
    };
    dialog.onMessage = [&](UINT message, WPARAM id, LPARAM) {
        if (message == WM_PING) {
            pinged = true;
        }
        if (message == WM_TIMER && id == 9001 && pinged && ticks >= 2) {
            dialog.EndModalLoop(IDOK);
        }
    };
    frame.SetTimer(1, 1000);
    dialog.SetTimer(9001, 1000);
    const std::uint64_t start = harness.Clock().NowMs();
    harness.WhenIdle([&] { dialog.PostMessage(WM_PING); });
    EXPECT_EQ(dialog.RunModalLoop(), IDOK);
    EXPECT_TRUE(pinged);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(harness.Clock().NowMs(), start + 2000);
    EXPECT_FALSE(dialog.ContinueModal());
}

TEST_F(ModalLoopTest, LoopsNestAndEachEndsOnItsOwn) {
    RecordingWindow outer(&log), inner(&log);
    ASSERT_TRUE(outer.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(inner.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    std::vector<std::string> events;
    outer.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_PING && wParam == 1) {
            // Re-entrance: a second loop runs inside the handler of the first.
            events.push_back("inner starts");
            const int result = inner.RunModalLoop();
            events.push_back("inner returned " + std::to_string(result));
        }
    };
    inner.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_PING && wParam == 2) {
            // Ending the outer loop first: it must wait for the inner one.
            outer.EndModalLoop(11);
            inner.EndModalLoop(22);
            events.push_back("both ended");
        }
    };
    outer.PostMessage(WM_PING, 1);
    harness.WhenIdle([&] { inner.PostMessage(WM_PING, 2); });
    EXPECT_EQ(outer.RunModalLoop(), 11);
    const std::vector<std::string> expected{"inner starts", "both ended", "inner returned 22"};
    EXPECT_EQ(events, expected);
}

TEST_F(ModalLoopTest, DestroyingTheWindowEndsItsLoop) {
    auto* dialog = new RecordingWindow(&log);
    dialog->deleteOnDestroy = true;
    ASSERT_TRUE(dialog->CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    harness.WhenIdle([&] { dialog->DestroyWindow(); });
    EXPECT_EQ(dialog->RunModalLoop(), -1);
}

TEST_F(ModalLoopTest, WindowlessLoopAndQuit) {
    ModalLoop loop;
    RecordingWindow window(&log);
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    window.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_TIMER) {
            loop.End(7);
        }
    };
    window.SetTimer(1, 250);
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_FALSE(loop.IsRunning());

    // A quit ends the modal loop with -1; the main loop then ends with the exit code.
    window.KillTimer(1);
    harness.WhenIdle([] { PostQuitMessage(3); });
    ModalLoop second;
    EXPECT_EQ(second.Run(), -1);
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_EQ(RunMainLoop(), 3);
    EXPECT_FALSE(IsQuitRequested());
}

TEST_F(ModalLoopTest, LoopThatCanNeverEndFailsInsteadOfHanging) {
    RecordingWindow window(&log);
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    EXPECT_THROW(window.RunModalLoop(), std::runtime_error);
    window.SetTimer(1, 1000); // a timer that never ends it: the virtual time limit stops it
    EXPECT_THROW(window.RunModalLoop(), std::runtime_error);
}

} // namespace

namespace {

// The headless backend, telling another thread once the loop has begun to wait.
class WaitSignallingBackend : public IWindowBackend {
public:
    std::unique_ptr<INativeWindow> CreateNativeWindow(HWND window, INativeWindow* parent,
                                                      const NativeWindowStyle& style) override {
        return m_inner.CreateNativeWindow(window, parent, style);
    }
    std::unique_ptr<IHostedControl> CreateHostedControl(const HostedControlSpec& request,
                                                        INativeWindow& topLevel) override {
        return m_inner.CreateHostedControl(request, topLevel);
    }
    SIZE ScreenSize() const override { return m_inner.ScreenSize(); }
    void ProcessNativeEvents() override { m_inner.ProcessNativeEvents(); }
    void WaitForEvents(std::optional<std::uint64_t> wakeAtMs) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_waiting = true;
        }
        m_changed.notify_all();
        m_inner.WaitForEvents(wakeAtMs);
    }
    void WakeUp() override { m_inner.WakeUp(); }

    // True once the loop waits; false when the limit passes first.
    bool AwaitWaiting(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return m_waiting; });
    }

private:
    HeadlessBackend m_inner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_waiting = false;
};

// On the real clock: a quit posted by another thread once the main loop waits wakes it. A
// 5-second layer timer is the watchdog.
TEST(MainLoopTest, QuitFromAnotherThreadWakesTheWaitingLoop) {
    WaitSignallingBackend backend;
    InstallWindowBackend(&backend);
    {
        RecordingWindow watchdog;
        ASSERT_TRUE(watchdog.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
        watchdog.onMessage = [](UINT message, WPARAM, LPARAM) {
            if (message == WM_TIMER) {
                PostQuitMessage(-99);
            }
        };
        watchdog.SetTimer(1, 5000);
        std::thread monitor([&backend] {
            if (backend.AwaitWaiting(std::chrono::seconds(5)))
                PostQuitMessage(5);
        });
        const int code = RunMainLoop();
        monitor.join();
        EXPECT_EQ(code, 5);
    }
    InstallWindowBackend(nullptr);
}

} // namespace
