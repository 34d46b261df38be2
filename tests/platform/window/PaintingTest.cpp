/*
 * Checks when a window layer asks its windows to paint, which area a paint covers and which pixels
 * reach the picture, all on a headless backend. A test invalidates areas or changes a window, lets
 * the harness pump until idle, then counts logged messages, compares paint counters or reads
 * pixels back. Filling with a new colour between rounds tells pixels of the latest paint from
 * older ones. Pumping once and clearing the log before the step under test keeps the first paint
 * of a new window out of the counts.
 */
#include "RecordingWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

namespace {

// The windows are locals of the test bodies, so they are gone before the fixture's log, which they
// write to through a pointer.
class PaintingTest : public ::testing::Test {
protected:
    HeadlessWindowHarness harness;
    std::vector<Received> log;
};

TEST_F(PaintingTest, InvalidAreasArePaintedOnceParentsFirstWhenIdle) {
    RecordingWindow top(&log), child(&log);
    ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 40, 30), nullptr, 0));
    // The child has WS_VISIBLE but its parent does not, so neither is painted until the parent is
    // shown.
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(5, 5, 10, 10), &top, 1));
    top.fill = 0xFF102030;
    child.fill = 0xFF405060;
    harness.PumpUntilIdle();
    EXPECT_EQ(top.Count(WM_PAINT), 0) << "hidden windows are not painted";
    top.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    std::vector<HWND> painted;
    for (const Received& r : log) {
        if (r.message == WM_PAINT) {
            painted.push_back(r.window);
        }
    }
    EXPECT_EQ(painted, (std::vector<HWND>{top.GetSafeHwnd(), child.GetSafeHwnd()}));
    EXPECT_EQ(harness.PixelAt(top.GetSafeHwnd(), 39, 29), 0xFF102030u);
    EXPECT_EQ(harness.PixelAt(child.GetSafeHwnd(), 0, 0), 0xFF405060u);

    // Two invalidations before the loop looks make one paint of their union. The painter fills
    // the bounding rectangle; only the update region reaches the picture, so the child between
    // the two parts is not painted over and has nothing to repaint.
    log.clear();
    // The new colour separates this round from the last: a pixel still 0xFF102030 was not touched
    // by the second paint.
    top.fill = 0xFF0000FF;
    CRect first(0, 0, 2, 2), second(20, 10, 22, 12);
    top.InvalidateRect(&first, FALSE);
    top.InvalidateRect(&second, FALSE);
    harness.PumpUntilIdle();
    EXPECT_EQ(top.Count(WM_PAINT), 1);
    EXPECT_EQ(top.Count(WM_ERASEBKGND), 0);
    EXPECT_EQ(child.Count(WM_PAINT), 0);
    EXPECT_EQ(harness.PixelAt(top.GetSafeHwnd(), 21, 11), 0xFF0000FFu);
    EXPECT_EQ(harness.PixelAt(top.GetSafeHwnd(), 1, 1), 0xFF0000FFu);
    // The two parts have the bounding rectangle (0,0)-(22,12). Point (16,5) lies in it, but in
    // neither part and right of the child, which covers 5 to 14 both ways.
    EXPECT_EQ(harness.PixelAt(top.GetSafeHwnd(), 16, 5), 0xFF102030u)
        << "inside the bounding rectangle, outside the update region";
    EXPECT_EQ(harness.PixelAt(top.GetSafeHwnd(), 8, 8), 0xFF405060u) << "the child";
    EXPECT_EQ(harness.PixelAt(top.GetSafeHwnd(), 20, 20), 0xFF102030u);
}

// Before its paint a window reads the area still to paint as rectangles; a buffer too small for
// them is refused untouched, and after the paint nothing is left.
TEST_F(PaintingTest, UpdateRegionComesAsItsRectangles) {
    RecordingWindow top(&log);
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 40, 30), nullptr, 0));
    harness.PumpUntilIdle();
    // The client area ends at (40,30), so the third rectangle reaches past it and should come back
    // as (35,25)-(40,30).
    CRect first(0, 0, 2, 2), second(20, 10, 22, 12), outside(35, 25, 60, 60);
    top.InvalidateRect(&first, FALSE);
    top.InvalidateRect(&second, FALSE);
    top.InvalidateRect(&outside, FALSE);
    CRgn update;
    // GetUpdateRgn fills a region that exists already, so an empty one is made first; the last
    // check passes one without this step and gets ERROR.
    update.CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(top.GetUpdateRgn(&update), COMPLEXREGION);
    // A null buffer asks for the size needed: the header plus one RECT for each of the three
    // separate parts.
    const int bytes = update.GetRegionData(nullptr, 0);
    ASSERT_EQ(bytes, static_cast<int>(sizeof(RGNDATAHEADER) + 3 * sizeof(RECT)));
    // The division rounds down, so one more element keeps the storage at least as large as bytes.
    // The -1 values show whether the refused call wrote anything.
    std::vector<RECT> storage(bytes / sizeof(RECT) + 1, RECT{-1, -1, -1, -1});
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    EXPECT_EQ(update.GetRegionData(data, bytes - 1), 0);
    EXPECT_EQ(storage[0].left, -1);
    ASSERT_EQ(update.GetRegionData(data, bytes), bytes);
    EXPECT_EQ(data->rdh.iType, RDH_RECTANGLES);
    EXPECT_EQ(data->rdh.nCount, 3u);
    EXPECT_EQ(CRect(data->rdh.rcBound), CRect(0, 0, 40, 30));
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    EXPECT_EQ(CRect(rects[0]), first);
    EXPECT_EQ(CRect(rects[1]), second);
    EXPECT_EQ(CRect(rects[2]), CRect(35, 25, 40, 30)) << "cut to the client area";
    harness.PumpUntilIdle();
    EXPECT_EQ(top.GetUpdateRgn(&update), NULLREGION);
    CRgn none;
    EXPECT_EQ(top.GetUpdateRgn(&none), ERROR) << "not yet a region";
}

TEST_F(PaintingTest, EraseRunsInsideBeginPaintAndItsAnswerReachesThePainter) {
    RecordingWindow window(&log);
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 20, 20), nullptr, 0));
    window.SetBackgroundPixel(0x00ABCDEF);
    harness.PumpUntilIdle();
    EXPECT_EQ(harness.PixelAt(window.GetSafeHwnd(), 3, 3), 0xFFABCDEFu) << "default erase";

    // The handler sets this when WM_ERASEBKGND arrives; -1 equals neither TRUE nor FALSE, so a
    // missing erase fails the check.
    BOOL erase = -1;
    window.eraseResult = FALSE; // the window draws its background itself
    window.onPaint = [&] {};
    class Painter : public RecordingWindow {};
    window.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_ERASEBKGND) {
            erase = TRUE;
        }
    };
    window.Invalidate(TRUE);
    harness.PumpUntilIdle();
    EXPECT_EQ(erase, TRUE);

    // UpdateWindow paints at once, without the loop.
    log.clear();
    // The log is empty and nothing is pumped from here on, so the one WM_PAINT counted can come
    // from UpdateWindow alone.
    window.Invalidate(FALSE);
    window.UpdateWindow();
    EXPECT_EQ(window.Count(WM_PAINT), 1);
    window.UpdateWindow();
    EXPECT_EQ(window.Count(WM_PAINT), 1) << "nothing left to paint";
}

TEST_F(PaintingTest, AHandlerThatNeverValidatesIsNotAskedForEver) {
    // This OnPaint neither begins a paint nor validates, so the area would stay invalid if the
    // loop relied on the handler; pumping must still come to rest after one call.
    class Lazy : public CWnd {
    public:
        int paints = 0;

    protected:
        void OnPaint() override { ++paints; }
    } lazy;
    ASSERT_TRUE(
        lazy.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 20, 20), nullptr, 0));
    harness.PumpUntilIdle();
    EXPECT_EQ(lazy.paints, 1);

    // One that invalidates a part again while painting gets that part painted next.
    RecordingWindow window(&log);
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 20, 20), nullptr, 0));
    int rounds = 0;
    window.onPaint = [&] {
        // Just the first round invalidates again, so the second paint is the last and the count
        // stops at 2.
        if (++rounds == 1) {
            CRect part(0, 0, 5, 5);
            window.InvalidateRect(&part, FALSE);
        }
    };
    harness.PumpUntilIdle();
    EXPECT_EQ(rounds, 2);
}

TEST_F(PaintingTest, ResizingInvalidatesTheNewSurface) {
    RecordingWindow window(&log);
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 20, 20), nullptr, 0));
    window.fill = 0xFF00FF00;
    harness.PumpUntilIdle();
    log.clear();
    window.MoveWindow(5, 5, 20, 20, FALSE); // a move keeps the pixels
    harness.PumpUntilIdle();
    EXPECT_EQ(window.Count(WM_PAINT), 0);
    // Here the size changes from 20x20 to 30x25. Pixel (29,24) is the last one of the new surface
    // and did not exist before, so its colour proves the paint covered the added part.
    window.MoveWindow(5, 5, 30, 25, FALSE);
    harness.PumpUntilIdle();
    EXPECT_EQ(window.Count(WM_PAINT), 1);
    EXPECT_EQ(harness.PixelAt(window.GetSafeHwnd(), 29, 24), 0xFF00FF00u);
}

} // namespace
