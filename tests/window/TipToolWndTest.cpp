// The tip bubble: where it opens, how long it lives, what it looks like.
#include "window/TipToolWnd.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The text is copied with strcpy, so it must fit in record.text together with its terminator. The
// point (10, 10) opens a short bubble near the parent's top left corner, well away from a pointer
// parked at (300, 250).
TipRecord Record(const char* text, int duration = 5000) {
    TipRecord record;
    record.x = 10;
    record.y = 10;
    std::strcpy(record.text, text);
    record.duration = duration;
    return record;
}

class TipToolWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                    nullptr, 0));
    }
    // The window rectangle comes in screen coordinates; converting it to the parent's client area
    // keeps the expected values independent of where the parent sits.
    CRect Placed() const {
        CRect rect;
        bubble->GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    }
    // May be called repeatedly within a test: the assignment destroys the previous bubble before
    // Create runs on the new one. A failing ASSERT leaves Make, not the test that called it.
    void Make(const TipRecord& record) {
        bubble = std::make_unique<CTipToolWnd>(record);
        ASSERT_TRUE(bubble->Create(&parent));
        harness.PumpUntilIdle();
    }

    // Members are destroyed in reverse order, so the bubble goes before its parent and the harness
    // outlives both.
    HeadlessWindowHarness harness;
    CWnd parent;
    std::unique_ptr<CTipToolWnd> bubble;
};

// The usual spot is 1 right of and 20 below the point: (50, 50) gives left 51, top 70. Past an
// edge it is pushed back: 380 + 1 + 73 exceeds 400, so left becomes 400 - 73 = 327. A pointer on
// that spot, or up to 5 pixels above it, moves the top to 12 above the point, 50 - 12 = 38.
TEST_F(TipToolWndTest, OpensBelowThePointInsideTheParentAndAboveThePointer) {
    struct Case {
        const char* what;
        POINT point;
        POINT cursor;
        CRect expected;
    };
    // "此处不能落" is 10 bytes: 7 * 10 + 3 = 73 pixels wide, 17 high.
    const Case cases[] = {
        {"below the point", {50, 50}, {300, 10}, {51, 70, 124, 87}},
        {"pointer at the point", {50, 50}, {50, 50}, {51, 70, 124, 87}},
        {"flush with the right edge", {380, 50}, {10, 10}, {327, 70, 400, 87}},
        {"flush with the bottom", {50, 290}, {300, 10}, {51, 283, 124, 300}},
        {"pointer under it: above", {50, 50}, {60, 75}, {51, 38, 124, 55}},
        {"pointer 5 above it: above", {50, 50}, {60, 65}, {51, 38, 124, 55}},
        {"pointer 6 above it: below", {50, 50}, {60, 64}, {51, 70, 124, 87}},
        {"pointer at its right edge: below", {50, 50}, {124, 75}, {51, 70, 124, 87}},
    };
    Make(Record("此处不能落"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bubble->ShowWindow(SW_HIDE); // the pointer move below must not land on it
        harness.MouseMove(parent, c.cursor);
        bubble->ShowAt(c.point.x, c.point.y);
        bubble->ShowWindow(SW_SHOW);
        harness.PumpUntilIdle();
        EXPECT_EQ(c.expected, Placed());
        EXPECT_TRUE(bubble->IsWindowVisible());
    }
}

// The division drops the remainder, so 19 lives as long as 0, two ticks. 5000 gives 250 + 2 = 252
// ticks, the last visible one being 251.
TEST_F(TipToolWndTest, LivesDurationOverTwentyPlusTwoTicks) {
    struct Case {
        int duration;
        int lastVisibleTick; // hidden at the tick after it
    };
    const Case cases[] = {{5000, 251}, {100, 6}, {0, 1}, {19, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Make(Record("不能走", c.duration));
        harness.Advance(std::uint64_t(c.lastVisibleTick) * CTipToolWnd::tickMs);
        EXPECT_TRUE(bubble->IsWindowVisible());
        harness.Advance(CTipToolWnd::tickMs);
        EXPECT_FALSE(bubble->IsWindowVisible());
        // The timer is gone with the life: nothing shows it again.
        bubble->ShowWindow(SW_SHOW);
        // Ten ticks outlast the shorter lives in the table (7 and 2 ticks), so a life restarted by
        // ShowWindow would end in here and fail the check.
        harness.Advance(10 * CTipToolWnd::tickMs);
        EXPECT_TRUE(bubble->IsWindowVisible());
    }
}

TEST_F(TipToolWndTest, ShowAtStartsANewLife) {
    Make(Record("不能走", 1000)); // 52 ticks
    harness.Advance(40 * CTipToolWnd::tickMs);
    bubble->ShowAt(100, 100);
    // This makes 91 ticks since creation, far beyond the first life of 52, so a visible bubble
    // proves that ShowAt restarted the count.
    harness.Advance(51 * CTipToolWnd::tickMs);
    EXPECT_TRUE(bubble->IsWindowVisible());
    harness.Advance(CTipToolWnd::tickMs);
    EXPECT_FALSE(bubble->IsWindowVisible());
}

TEST_F(TipToolWndTest, PointerOnTheBubbleHidesItAtOnce) {
    harness.MouseMove(parent, POINT{300, 250});
    Make(Record("此处不能落"));
    ASSERT_TRUE(bubble->IsWindowVisible());
    // The clock is not advanced here, so the hiding comes from the pointer and not from the life
    // running out.
    harness.MouseMove(bubble->GetSafeHwnd(), POINT{5, 5});
    EXPECT_FALSE(bubble->IsWindowVisible());
}

TEST_F(TipToolWndTest, HasItsOwnChildIdAndItsColours) {
    harness.MouseMove(parent, POINT{300, 250});
    Make(Record("此处不能落"));
    EXPECT_EQ(CTipToolWnd::tipWindowId, UINT(bubble->GetDlgCtrlID()));
    EXPECT_EQ(bubble.get(), parent.GetDlgItem(CTipToolWnd::tipWindowId));
    // The main view's panes and controls.
    for (UINT paneId : {1u, 101u, 102u, 200u, 201u, 222u, 223u, 330u, 332u, 12234u, 0x5001u}) {
        EXPECT_NE(paneId, CTipToolWnd::tipWindowId);
    }
    const HWND window = bubble->GetSafeHwnd();
    EXPECT_EQ(0xFFFAFAC8u, harness.PixelAt(window, 40, 12)); // RGB(250, 250, 200)
    EXPECT_EQ(0xFF505050u, harness.PixelAt(window, 0, 0));   // top and left edges
    EXPECT_EQ(0xFF505050u, harness.PixelAt(window, 0, 10));
    // The window is 73 by 17 pixels, which makes (72, 16) its last pixel.
    EXPECT_EQ(0xFF464646u, harness.PixelAt(window, 72, 16)); // bottom and right edges
    EXPECT_EQ(0xFF464646u, harness.PixelAt(window, 72, 5));
}

TEST_F(TipToolWndTest, OverlongTextIsCutAndTerminated) {
    TipRecord record = Record("");
    std::memset(record.text, 'a', sizeof record.text); // no terminator at all
    Make(record);
    EXPECT_EQ(sizeof record.text - 1, std::strlen(bubble->GetText()));
    const std::string longText(1000, 'b');
    bubble->SetText(longText.c_str());
    EXPECT_EQ(std::string(sizeof record.text - 1, 'b'), bubble->GetText());
    // Wider than the parent: it ends at the parent's right edge and runs out on the left.
    bubble->ShowAt(0, 0);
    // The width is 7 * 255 + 3 = 1788, so the left edge lies at -1388. The literal 255 relies on
    // record.text holding 256 bytes.
    EXPECT_EQ(CRect(400 - (7 * 255 + 3), 20, 400, 37), Placed());
}

} // namespace
