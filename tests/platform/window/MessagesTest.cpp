/*
 * Checks how messages travel: posted ones wait in one queue shared by the windows and are
 * delivered by the pump, sent ones are handled at once inside the call. The windows write what
 * they receive into one log, which shows the order across receivers. Further tests follow a queued
 * message whose window dies before delivery, handlers that throw or repost without end, the filter
 * that runs ahead of dispatch, and window objects that have no native window yet.
 */
#include "RecordingWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// Taken from the range above WM_USER that Win32 leaves to programs, so it does not clash with a
// system message.
constexpr UINT WM_GAME = WM_USER + 199;

class MessagesTest : public ::testing::Test {
protected:
    HeadlessWindowHarness harness;
    std::vector<Received> log;

    // Reduces the log to receiver and wParam for one message id. The tests number their messages
    // through wParam, so this is enough to check order.
    std::vector<std::pair<HWND, WPARAM>> Delivered(UINT message) const {
        std::vector<std::pair<HWND, WPARAM>> result;
        for (const Received& r : log) {
            if (r.message == message) {
                result.push_back({r.window, r.wParam});
            }
        }
        return result;
    }
};

TEST_F(MessagesTest, PostedMessagesArriveInOneGlobalFifoAcrossReceivers) {
    RecordingWindow a(&log), b(&log), c(&log);
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    // A child among the top-level windows: it must share their queue and not have its messages
    // sorted apart.
    ASSERT_TRUE(c.Create(nullptr, "c", WS_CHILD, Rect(0, 0, 5, 5), &a, 7));
    harness.PumpUntilIdle();
    log.clear();

    // Two broadcasts, each to the receivers in registration order.
    for (WPARAM message = 1; message <= 2; ++message) {
        // Differs from the order of creation (a, b, c), so delivery sorted by window would be
        // noticed.
        for (CWnd* receiver :
             {static_cast<CWnd*>(&b), static_cast<CWnd*>(&c), static_cast<CWnd*>(&a)}) {
            EXPECT_TRUE(::PostMessage(receiver->GetSafeHwnd(), WM_GAME, message, 0));
        }
    }
    EXPECT_TRUE(log.empty()) << "posting must not deliver";
    // Two rounds to three receivers, with none merged although the id is the same.
    EXPECT_EQ(PendingPostedMessages(), 6u);
    harness.PumpUntilIdle();
    const std::vector<std::pair<HWND, WPARAM>> expected{{b.GetSafeHwnd(), 1}, {c.GetSafeHwnd(), 1},
                                                        {a.GetSafeHwnd(), 1}, {b.GetSafeHwnd(), 2},
                                                        {c.GetSafeHwnd(), 2}, {a.GetSafeHwnd(), 2}};
    EXPECT_EQ(Delivered(WM_GAME), expected);
}

TEST_F(MessagesTest, MessagePostedDuringDispatchGoesBehindTheQueuedOnes) {
    RecordingWindow a(&log), b(&log);
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    a.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        // The check on wParam also ends the recursion: the message sent below runs this handler
        // again, with 10, and does nothing more.
        if (message == WM_GAME && wParam == 1) {
            b.PostMessage(WM_GAME, 3);  // posted while handling: after 2
            a.SendMessage(WM_GAME, 10); // sent: handled at once, inside this handler
        }
    };
    harness.PumpUntilIdle();
    log.clear();
    a.PostMessage(WM_GAME, 1);
    b.PostMessage(WM_GAME, 2);
    harness.PumpUntilIdle();
    // Number 10 stands right after 1 and ahead of 2, which was queued before it was sent.
    const std::vector<std::pair<HWND, WPARAM>> expected{
        {a.GetSafeHwnd(), 1}, {a.GetSafeHwnd(), 10}, {b.GetSafeHwnd(), 2}, {b.GetSafeHwnd(), 3}};
    EXPECT_EQ(Delivered(WM_GAME), expected);
}

TEST_F(MessagesTest, SendMessageReturnsTheHandlersResult) {
    class Answering : public CWnd {
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_GAME) {
                // For 20 and 2 this gives 42, a result that needs both parameters to come through.
                return static_cast<LRESULT>(wParam * 2 + lParam);
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    EXPECT_EQ(window.SendMessage(WM_GAME, 20, 2), 42);
    // Sending to the null handle does nothing and answers 0.
    EXPECT_EQ(::SendMessage(0, WM_GAME, 20, 2), 0);
}

TEST_F(MessagesTest, HandlesResolveWhileTheWindowLivesAndPostingToADeadOneFails) {
    CRecordingDebugOutput debug;
    // Made with new and not deleted here: the flag below leaves that to the window's own
    // destruction, so the pointer must not be used after DestroyWindow.
    auto* window = new RecordingWindow(&log);
    window->deleteOnDestroy = true;
    ASSERT_TRUE(window->CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    const HWND handle = window->GetSafeHwnd();
    // Handles stay above 1 and within 31 bits, so they remain positive when held in a signed
    // 32-bit integer.
    EXPECT_GT(handle, 1u);
    EXPECT_LE(handle, 0x7FFFFFFFu);
    EXPECT_EQ(CWnd::FromHandle(handle), window);
    EXPECT_TRUE(IsWindow(handle));

    // A message queued before the window dies is dropped, with a notice to its owner.
    std::vector<MSG> discarded;
    // Captures a local list by reference, so it is removed again as soon as the window is gone.
    SetDiscardedMessageHandler(WM_GAME, [&](const MSG& message) { discarded.push_back(message); });
    EXPECT_TRUE(::PostMessage(handle, WM_GAME, 5, 0));
    window->DestroyWindow();
    SetDiscardedMessageHandler(WM_GAME, nullptr);
    // The handler ran during DestroyWindow itself; nothing has been pumped.
    ASSERT_EQ(discarded.size(), 1u);
    EXPECT_EQ(discarded[0].wParam, 5u);

    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
    // Unlike the message queued earlier, this one is refused at the call, which leaves a line in
    // the debug output and nothing in the queue.
    EXPECT_FALSE(::PostMessage(handle, WM_GAME, 6, 0));
    EXPECT_FALSE(debug.Lines().empty());
    EXPECT_EQ(PendingPostedMessages(), 0u);

    // A later window does not take over the old handle.
    RecordingWindow next;
    ASSERT_TRUE(next.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    // A handle kept by old code must not suddenly mean another window, even when the next one is
    // created right away.
    EXPECT_NE(next.GetSafeHwnd(), handle);
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
}

TEST_F(MessagesTest, EachDroppedMessageIsGivenBackByTheHandlerOfItsOwnId) {
    // Two kinds of message carry an object each; a third carries none and has no handler.
    constexpr UINT WM_CARRIES_TEXT = WM_USER + 1;
    constexpr UINT WM_CARRIES_NUMBER = WM_USER + 2;
    std::vector<std::string> freed;
    // Takes the object back from the raw pointer in wParam, and the unique_ptr frees it. A message
    // dropped without such a handler would leak what it carries.
    SetDiscardedMessageHandler(WM_CARRIES_TEXT, [&](const MSG& message) {
        std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(message.wParam));
        freed.push_back("text " + *text);
    });
    SetDiscardedMessageHandler(WM_CARRIES_NUMBER, [&](const MSG& message) {
        std::unique_ptr<int> number(reinterpret_cast<int*>(message.wParam));
        freed.push_back("number " + std::to_string(*number));
    });
    RecordingWindow dying(&log), living(&log);
    ASSERT_TRUE(dying.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    ASSERT_TRUE(living.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    // From here on the queued message owns the object; no one else keeps the pointer.
    auto post = [](CWnd& window, UINT message, void* object) {
        EXPECT_TRUE(
            ::PostMessage(window.GetSafeHwnd(), message, reinterpret_cast<WPARAM>(object), 0));
    };
    post(dying, WM_CARRIES_TEXT, new std::string("a"));
    // Has no handler of its own and so leaves no entry in the list, nor does it disturb its
    // neighbours.
    post(dying, WM_GAME, nullptr);
    post(dying, WM_CARRIES_NUMBER, new int(1));
    post(living, WM_CARRIES_NUMBER, new int(2));
    dying.DestroyWindow();
    // In the order of posting, each with the handler for its id. Number 2 is absent, as its window
    // still lives.
    EXPECT_EQ(freed, (std::vector<std::string>{"text a", "number 1"}));
    EXPECT_EQ(PendingPostedMessages(), 1u) << "the living window's message stays";

    // Clearing the queue gives back what is left; a replaced handler is the one called.
    SetDiscardedMessageHandler(WM_CARRIES_NUMBER, [&](const MSG& message) {
        std::unique_ptr<int> number(reinterpret_cast<int*>(message.wParam));
        freed.push_back("replaced " + std::to_string(*number));
    });
    WindowSystem::DropAllQueuedMessages();
    EXPECT_EQ(freed.back(), "replaced 2");
    EXPECT_EQ(PendingPostedMessages(), 0u);

    // Removed handlers are not called again.
    SetDiscardedMessageHandler(WM_CARRIES_TEXT, nullptr);
    SetDiscardedMessageHandler(WM_CARRIES_NUMBER, nullptr);
    // Carries no object, so dropping it without a handler loses nothing.
    post(living, WM_CARRIES_NUMBER, nullptr);
    WindowSystem::DropAllQueuedMessages();
    // Text a, number 1 and the replaced 2; the last message added nothing.
    EXPECT_EQ(freed.size(), 3u);
    EXPECT_TRUE(Delivered(WM_CARRIES_NUMBER).empty());
}

TEST_F(MessagesTest, AThrowingHandlerLosesOnlyItsOwnWork) {
    // A painter that throws before validating, and an input handler that throws: each is traced
    // once, the pump comes to rest (no endless repaint), and the next input still arrives.
    CRecordingDebugOutput trace;
    RecordingWindow window(&log);
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 50, 50), nullptr, 0));
    window.onMessage = [](UINT message, WPARAM, LPARAM) {
        // The window counts a message before this handler runs, so the counts below include the
        // calls that threw.
        if (message == WM_PAINT || message == WM_LBUTTONDOWN) {
            throw std::runtime_error("handler broke");
        }
    };
    // Marks the window for repainting; if the failed paint left it marked, the pump would never
    // come to rest.
    window.Invalidate(FALSE);
    harness.PumpUntilIdle();
    harness.Click(window.GetSafeHwnd(), POINT{5, 5});
    EXPECT_EQ(window.Count(WM_PAINT), 1);
    EXPECT_EQ(window.Count(WM_LBUTTONDOWN), 1);
    // The release follows the press that threw, so the failure did not stop the rest of the click.
    EXPECT_EQ(window.Count(WM_LBUTTONUP), 1);
    // One line for the paint and one for the press. The assertion guards the indexing that
    // follows.
    ASSERT_EQ(trace.Lines().size(), 2u);
    EXPECT_NE(trace.Lines()[0].find("paint handler"), std::string::npos) << trace.Lines()[0];
    EXPECT_NE(trace.Lines()[1].find("input handler"), std::string::npos) << trace.Lines()[1];
}

// Before CreateEx a window object has the null handle, and its calls must fail quietly instead of
// reaching for a native window.
TEST_F(MessagesTest, AWindowObjectWorksWithoutANativeWindow) {
    RecordingWindow plain;
    EXPECT_EQ(plain.GetSafeHwnd(), 0u);
    EXPECT_FALSE(plain.PostMessage(WM_GAME));
    EXPECT_EQ(plain.SendMessage(WM_GAME), 0);
    EXPECT_EQ(plain.SetTimer(1, 100), 0u);
    EXPECT_FALSE(plain.DestroyWindow());
    // Filled with other numbers first, so the zeros prove that the call wrote to it.
    CRect rect(1, 2, 3, 4);
    plain.GetClientRect(&rect);
    EXPECT_TRUE(rect.IsRectNull());
}

TEST_F(MessagesTest, PreTranslateMessageSeesPostedMessagesFromTheTargetUpToItsTopLevel) {
    struct Filter : RecordingWindow {
        using RecordingWindow::RecordingWindow;
        std::vector<std::pair<std::string, UINT>>* seen = nullptr;
        bool swallow = false;
        // Returning true ends the message's way: neither the windows further up nor the target get
        // it. It uses the list without a check, so the pointer has to be set before messages are
        // pumped.
        BOOL PreTranslateMessage(MSG* message) override {
            seen->push_back({name, message->message});
            return swallow;
        }
    };
    std::vector<std::pair<std::string, UINT>> seen;
    Filter top(&log), child(&log);
    top.name = "top";
    child.name = "child";
    top.seen = child.seen = &seen;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, Rect(0, 0, 10, 10), &top, 1));
    harness.PumpUntilIdle();
    seen.clear();
    log.clear();
    child.PostMessage(WM_GAME, 1);
    harness.PumpUntilIdle();
    // The target is asked first, then its parent. Both let the message pass, so it is delivered
    // once.
    const std::vector<std::pair<std::string, UINT>> expected{{"child", WM_GAME}, {"top", WM_GAME}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(child.Count(WM_GAME), 1);

    // Now the parent refuses, after the child has let the message pass; the count of the child
    // must stay at 1.
    top.swallow = true;
    child.PostMessage(WM_GAME, 2);
    harness.PumpUntilIdle();
    EXPECT_EQ(child.Count(WM_GAME), 1) << "swallowed by the parent";
}

TEST_F(MessagesTest, PumpWatchdogStopsAHandlerThatKeepsRepostingItself) {
    RecordingWindow window(&log);
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    window.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_GAME) {
            // Each delivery queues the next, so the queue is never empty and a pump that waits for
            // rest would not return.
            window.PostMessage(WM_GAME);
        }
    };
    window.PostMessage(WM_GAME);
    // The harness gives up with an exception, which turns an endless loop into a failure a test
    // can report.
    EXPECT_THROW(harness.PumpUntilIdle(), std::runtime_error);
    // A reposted message may still be waiting; without the handler it can no longer start the
    // chain again.
    window.onMessage = nullptr;
}

} // namespace
