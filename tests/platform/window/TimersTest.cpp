/*
 * Drives timers through a clock that the tests advance themselves, so each tick can be checked for
 * its window, id and exact millisecond. Watch hooks a window and gathers its WM_TIMER messages
 * into ticks, while thread timers, having no window, report through a callback into a global list.
 * Expected times are offsets from the clock's reading at the start of the test, not absolute
 * values. One test skips the windows and works on TimerTable with times it passes in.
 */
#include "RecordingWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Timers.h"

#include <gtest/gtest.h>

namespace {

class TimersTest : public ::testing::Test {
protected:
    // Windows that are locals of a test body are destroyed before the harness and the log they
    // write to.
    HeadlessWindowHarness harness;
    std::vector<Received> log;

    // (window, timer id, clock) of every WM_TIMER, in order.
    struct Tick {
        HWND window;
        WPARAM id;
        std::uint64_t at;
        bool operator==(const Tick&) const = default;
    };
    std::vector<Tick> ticks;

    // Takes over the window's onMessage, so a test uses either this or a hook of its own.
    void Watch(RecordingWindow& window) {
        window.onMessage = [this, &window](UINT message, WPARAM wParam, LPARAM) {
            if (message == WM_TIMER) {
                ticks.push_back({window.GetSafeHwnd(), wParam, harness.Clock().NowMs()});
            }
        };
    }
};

TEST_F(TimersTest, AdvancingTheClockFiresDueTimersInTimeOrder) {
    RecordingWindow a(&log), b(&log);
    ASSERT_TRUE(a.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    Watch(a);
    Watch(b);
    const std::uint64_t start = harness.Clock().NowMs();
    EXPECT_EQ(a.SetTimer(1, 300), 1u);
    EXPECT_EQ(b.SetTimer(1, 200), 1u); // same id, other window: its own timer
    EXPECT_EQ(a.SetTimer(2, 500), 2u);
    // One millisecond short of a's first timer, so just b's tick at 200 has come.
    harness.Advance(299);
    const std::vector<Tick> first{{b.GetSafeHwnd(), 1, start + 200}};
    EXPECT_EQ(ticks, first);
    // Ends at start + 600, where the periods of 300 and 200 meet. The expected list fixes the
    // order of that tie too: a before b.
    harness.Advance(301);
    const std::vector<Tick> all{
        {b.GetSafeHwnd(), 1, start + 200}, {a.GetSafeHwnd(), 1, start + 300},
        {b.GetSafeHwnd(), 1, start + 400}, {a.GetSafeHwnd(), 2, start + 500},
        {a.GetSafeHwnd(), 1, start + 600}, {b.GetSafeHwnd(), 1, start + 600}};
    EXPECT_EQ(ticks, all);
}

TEST_F(TimersTest, SecondSetTimerReArmsAndKillStops) {
    RecordingWindow window(&log);
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    Watch(window);
    const std::uint64_t start = harness.Clock().NowMs();
    window.SetTimer(7, 1000);
    harness.Advance(900);
    window.SetTimer(7, 1000); // re-armed: counts from now
    harness.Advance(900);
    EXPECT_TRUE(ticks.empty());
    harness.Advance(100);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].at, start + 1900);
    // The last tick was at start + 1900, so the new period gives 2000, 2100 and 2200: three more,
    // four in all.
    window.SetTimer(7, 100); // a new period
    harness.Advance(300);
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_TRUE(window.KillTimer(7));
    // The timer is already gone, and the second call reports that.
    EXPECT_FALSE(window.KillTimer(7));
    harness.Advance(5000);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(TimersTest, TimerKilledInsideItsOwnTickDoesNotFireAgain) {
    RecordingWindow window(&log);
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    int count = 0;
    window.onMessage = [&](UINT message, WPARAM id, LPARAM) {
        // The count goes up for WM_TIMER alone, since the first condition guards it. Left running,
        // the timer would tick 20 times in the 1000 ms below.
        if (message == WM_TIMER && ++count == 3) {
            window.KillTimer(id);
        }
    };
    window.SetTimer(1, 50);
    harness.Advance(1000);
    EXPECT_EQ(count, 3);
}

TEST_F(TimersTest, TimersGoWithTheirWindow) {
    // Must be on the heap because it deletes itself in PostNcDestroy. The child does not set the
    // flag and can be a local.
    auto* window = new RecordingWindow(&log);
    window->deleteOnDestroy = true;
    RecordingWindow child(&log);
    ASSERT_TRUE(window->CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, Rect(0, 0, 1, 1), window, 1));
    // Kept now because the window object no longer exists after DestroyWindow.
    const HWND handle = window->GetSafeHwnd();
    window->SetTimer(1, 100);
    child.SetTimer(1, 100);
    harness.Advance(100);
    // No KillTimer is called: destroying the parent has to end its own timer and the child's.
    window->DestroyWindow();
    harness.Advance(1000);
    int after = 0;
    for (const Received& r : log) {
        after += r.message == WM_TIMER;
    }
    EXPECT_EQ(after, 2) << "one tick each before the destruction, none after";
    EXPECT_EQ(::SetTimer(handle, 1, 100, nullptr), 0u);
}

TEST_F(TimersTest, SleepInAHandlerLetsTheLayersClockPassAndDispatchesNothingMeanwhile) {
    RecordingWindow window(&log);
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    const std::uint64_t start = harness.Clock().NowMs();
    window.SetTimer(1, 100);
    std::vector<std::uint64_t> slept;
    window.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_TIMER) {
            ticks.push_back({window.GetSafeHwnd(), wParam, harness.Clock().NowMs()});
        } else if (message == WM_USER + 1) {
            const std::size_t ticksBefore = ticks.size();
            // Moves the clock past the timer's due times at 100 and 200 while the handler is still
            // running.
            Sleep(250);
            slept.push_back(harness.Clock().NowMs() - start);
            EXPECT_EQ(ticksBefore, ticks.size()) << "a tick ran inside Sleep";
        }
    };
    // Posted, not sent, so that the handler runs from the message pump.
    window.PostMessage(WM_USER + 1);
    harness.PumpUntilIdle();
    EXPECT_EQ(std::vector<std::uint64_t>{250}, slept);
    // Late by more than two periods, the timer fires once, right after, and runs on from there.
    const std::vector<Tick> late{{window.GetSafeHwnd(), 1, start + 250}};
    EXPECT_EQ(late, ticks);
    // The next tick is due one period after the late one, at 350, not at 300 where the first
    // schedule would have put it.
    harness.Advance(100);
    ASSERT_EQ(2u, ticks.size());
    EXPECT_EQ(start + 350, ticks[1].at);
}

TEST(TimerTableTest, LateTimerFiresOnceAndKeepsNoBacklog) {
    TimerTable table;
    table.Set(5, 1, 100, 0);
    ASSERT_TRUE(table.TakeDue(1000));
    EXPECT_FALSE(table.TakeDue(1000)) << "ten missed ticks are not made up";
    // Counted from the time the late timer was taken, 1000 + 100, not from when it was first due.
    EXPECT_EQ(table.NextDue(), 1100u);
    // A period of 0 set at time 0 falls due at 10, ahead of the other timer's 1100, so it becomes
    // the next one.
    table.Set(5, 2, 0, 0);
    EXPECT_EQ(table.NextDue(), 10u) << "periods below 10 ms are raised";
}

} // namespace

namespace {

// Global because the callback is a plain function and gets no pointer to the fixture; the test
// clears it before use.
std::vector<std::pair<UINT_PTR, std::uint64_t>> g_threadTicks;

void RecordThreadTick(HWND window, UINT message, UINT_PTR id, DWORD) {
    EXPECT_EQ(window, 0u);
    EXPECT_EQ(message, WM_TIMER);
    g_threadTicks.emplace_back(id, GetClock().NowMs());
}

TEST_F(TimersTest, ThreadTimersCallTheirCallbackWithoutAWindow) {
    g_threadTicks.clear();
    const std::uint64_t start = harness.Clock().NowMs();
    EXPECT_EQ(::SetTimer(0, 0, 100, nullptr), 0u); // a thread timer needs its callback
    const UINT_PTR first = ::SetTimer(0, 0, 300, &RecordThreadTick);
    const UINT_PTR second = ::SetTimer(0, first + 50, 500, &RecordThreadTick);
    ASSERT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_NE(second, first + 50); // an id that names no live timer is not taken
    // Reaches the first timer's ticks at 300 and 600 and the second's at 500.
    harness.Advance(600);
    // Re-arming a live one counts from now.
    EXPECT_EQ(::SetTimer(0, first, 1000, &RecordThreadTick), first);
    // Re-armed at 600, the first timer is next due at 1600, while the second keeps its own rhythm
    // at 1000 and 1500.
    harness.Advance(1000);
    EXPECT_TRUE(::KillTimer(0, first));
    EXPECT_TRUE(::KillTimer(0, second));
    // Both timers would have come due again in this stretch, so an unchanged list shows that the
    // kills worked.
    harness.Advance(2000);
    const std::vector<std::pair<UINT_PTR, std::uint64_t>> expected = {
        {first, start + 300},   {second, start + 500},  {first, start + 600},
        {second, start + 1000}, {second, start + 1500}, {first, start + 1600}};
    EXPECT_EQ(g_threadTicks, expected);
}

} // namespace
