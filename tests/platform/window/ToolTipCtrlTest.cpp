// The tooltip control on its own: tools by window, text updates shown by its box and sized to it,
// Popup and Pop, a backend without the box, and a tool whose window is gone.
#include "platform/window/ToolTipCtrl.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

namespace {

class ToolTipCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(
            tool.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 5));
        ASSERT_TRUE(tip.Create(nullptr, TTS_ALWAYSTIP));
    }
    void Hover() {
        harness.MouseMove(tool, POINT{5, 5});
        MSG move;
        move.hwnd = tool.GetSafeHwnd();
        move.message = WM_MOUSEMOVE;
        tip.RelayEvent(&move);
    }

    // The text the tip's box shows, "" while the box is hidden.
    std::string BoxShows() {
        const HeadlessBackend::ToolTip* box = harness.Backend().HostedToolTip(tip.GetSafeHwnd());
        const HeadlessBackend::HostedRecord* record =
            harness.Backend().HostedRecordOf(tip.GetSafeHwnd());
        if (box == nullptr || record == nullptr) {
            return "(no box)";
        }
        return record->visible ? box->Text() : "";
    }
    CRect Placed() {
        CRect placed;
        tip.GetWindowRect(&placed);
        return placed;
    }

    HeadlessWindowHarness harness;
    CWnd top;
    CWnd tool;
    CToolTipCtrl tip;
};

TEST_F(ToolTipCtrlTest, ShowsTheNewestTextOfAToolBelowThePointerWithoutTakingActivation) {
    ASSERT_TRUE(tip.AddTool(&tool, "first"));
    ASSERT_TRUE(tip.AddTool(&tool, "second"));
    CWnd* active = CWnd::GetActiveWindow();
    Hover();
    harness.Advance(CToolTipCtrl::initialDelayMs);
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ("second", tip.GetWindowTextString());
    EXPECT_EQ("second", BoxShows());
    EXPECT_EQ(active, CWnd::GetActiveWindow());
    // The window is the box's measure of its text (6 pixels a byte and 8 of frame headless).
    EXPECT_EQ(CRect(15, 35, 15 + 6 * 6 + 8, 35 + 18), Placed());
    const HeadlessBackend::HostedRecord* record =
        harness.Backend().HostedRecordOf(tip.GetSafeHwnd());
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(CRect(0, 0, 6 * 6 + 8, 18), CRect(record->rect));
    // A new text while shown: shown at once, in place, the window refitted to the longer text.
    tip.UpdateTipText("the third", &tool);
    EXPECT_EQ("the third", tip.GetWindowTextString());
    EXPECT_EQ("the third", BoxShows());
    EXPECT_EQ(CRect(15, 35, 15 + 6 * 9 + 8, 35 + 18), Placed());
    tip.Pop();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ("", BoxShows());
    tip.Popup();
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ("the third", BoxShows());
}

TEST(ToolTipCtrlWithoutBoxTest, ABackendWithoutTheBoxStillShowsAPlainTipOnTime) {
    HeadlessWindowHarness harness;
    harness.Backend().RegisterHostedKind(HostedKind::ToolTip,
                                         [](const HostedControlSpec&) { return nullptr; });
    CWnd top;
    CWnd tool;
    CToolTipCtrl tip;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(tool.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 5));
    ASSERT_TRUE(tip.Create(nullptr, TTS_ALWAYSTIP));
    EXPECT_EQ(nullptr, harness.Backend().HostedControl(tip.GetSafeHwnd()));
    ASSERT_TRUE(tip.AddTool(&tool, "plain"));
    harness.MouseMove(tool, POINT{5, 5});
    MSG move;
    move.hwnd = tool.GetSafeHwnd();
    move.message = WM_MOUSEMOVE;
    tip.RelayEvent(&move);
    harness.Advance(CToolTipCtrl::initialDelayMs);
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ("plain", tip.GetWindowTextString());
    CRect placed;
    tip.GetWindowRect(&placed);
    EXPECT_EQ(CPoint(15, 35), placed.TopLeft());
    EXPECT_GT(placed.Width(), 0);
}

TEST_F(ToolTipCtrlTest, AToolWhoseWindowIsGoneShowsNothing) {
    ASSERT_TRUE(tip.AddTool(&tool, "gone"));
    Hover();
    tool.DestroyWindow();
    harness.Advance(CToolTipCtrl::initialDelayMs + 200);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_FALSE(tip.AddTool(&tool, "again"));
}

} // namespace
