// The tooltip control on its own: tools by window, text updates, Popup and Pop, and a tool whose
// window is gone.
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
    EXPECT_EQ(active, CWnd::GetActiveWindow());
    CRect placed;
    tip.GetWindowRect(&placed);
    EXPECT_EQ(CPoint(15, 35), placed.TopLeft());
    tip.UpdateTipText("third", &tool);
    EXPECT_EQ("third", tip.GetWindowTextString());
    tip.Pop();
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.Popup();
    EXPECT_TRUE(tip.IsWindowVisible());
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
