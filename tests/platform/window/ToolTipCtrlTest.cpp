// The tooltip control on its own: tools by window, text updates shown by its box and sized to it,
// Popup and Pop, a backend without the box, and a tool whose window is gone.
#include "platform/window/ToolTipCtrl.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

namespace {

// Sets up a top window, a child in it that serves as the tool, and a tip with no tool added yet;
// each test adds its own.
class ToolTipCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(
            tool.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 5));
        ASSERT_TRUE(tip.Create(nullptr, TTS_ALWAYSTIP));
    }
    // Puts the pointer 5 pixels into the tool, which is (15, 15) on the screen, and then hands the
    // tip the same move through RelayEvent, as a message loop would.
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
            // Differs from the hidden case, so a missing box cannot pass for one that is merely
            // not shown.
            return "(no box)";
        }
        return record->visible ? box->Text() : "";
    }
    CRect Placed() {
        CRect placed;
        tip.GetWindowRect(&placed);
        return placed;
    }

    // Declared before the windows, so it is constructed first and destroyed after them.
    HeadlessWindowHarness harness;
    CWnd top;
    CWnd tool;
    CToolTipCtrl tip;
};

TEST_F(ToolTipCtrlTest, ShowsTheNewestTextOfAToolBelowThePointerWithoutTakingActivation) {
    ASSERT_TRUE(tip.AddTool(&tool, "first"));
    // The same window added again: the later text is the one expected below.
    ASSERT_TRUE(tip.AddTool(&tool, "second"));
    // Noted before the tip appears, to compare once it is shown.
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
    // The box is placed relative to the tip window, so it starts at (0, 0) and fills it: 44 by 18
    // for the six letters.
    EXPECT_EQ(CRect(0, 0, 6 * 6 + 8, 18), CRect(record->rect));
    // A new text while shown: shown at once, in place, the window refitted to the longer text.
    tip.UpdateTipText("the third", &tool);
    EXPECT_EQ("the third", tip.GetWindowTextString());
    EXPECT_EQ("the third", BoxShows());
    // Nine bytes with the space give a width of 62; the corner stays at (15, 35).
    EXPECT_EQ(CRect(15, 35, 15 + 6 * 9 + 8, 35 + 18), Placed());
    tip.Pop();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ("", BoxShows());
    // Shows the tip again with no new hover and no delay, and with the text it had before Pop.
    tip.Popup();
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ("the third", BoxShows());
}

TEST(ToolTipCtrlWithoutBoxTest, ABackendWithoutTheBoxStillShowsAPlainTipOnTime) {
    HeadlessWindowHarness harness;
    // Has to come before tip.Create, so that the factory returning null is the one in place when
    // the tip asks for its box.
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
    // The pointer is at (15, 15) on the screen, the tool's corner (10, 10) plus (5, 5), and the
    // tip opens 20 pixels below it, as it does with a box.
    EXPECT_EQ(CPoint(15, 35), placed.TopLeft());
    // With no box to measure the text there is no exact width to expect, just that the tip is not
    // empty.
    EXPECT_GT(placed.Width(), 0);
}

TEST_F(ToolTipCtrlTest, AToolWhoseWindowIsGoneShowsNothing) {
    ASSERT_TRUE(tip.AddTool(&tool, "gone"));
    Hover();
    // Destroyed after the hover but before the delay has run out, so the tip comes due for a
    // window that no longer exists.
    tool.DestroyWindow();
    harness.Advance(CToolTipCtrl::initialDelayMs + 200);
    EXPECT_FALSE(tip.IsWindowVisible());
    // The CWnd object is still there but has no window, and AddTool refuses it.
    EXPECT_FALSE(tip.AddTool(&tool, "again"));
}

// The tip's timing on the layer's clock: each script is a list of steps, each followed by
// whether the tip shows then.
TEST_F(ToolTipCtrlTest, ShowsAfterTheInitialDelayAndHidesOnLeaveClickOrTimeOut) {
    // LeaveUnrelayed moves the pointer away without passing the move to the tip, which then has to
    // notice by itself as the clock runs.
    enum class Do { Hover, Click, Leave, LeaveUnrelayed, Wait, DisableTool };
    struct Step {
        Do action;
        std::uint64_t ms; // for Wait
        bool shows;
    };
    struct Script {
        const char* name;
        std::vector<Step> steps;
    };
    const UINT delay = CToolTipCtrl::initialDelayMs;
    const UINT shown = CToolTipCtrl::showTimeMs;
    // The waits of delay - 1 and then 1 pin the exact millisecond of showing, and shown - 1 and
    // then 1 that of hiding. The two waits of delay / 2 add up to the whole delay only while
    // initialDelayMs is even. A disabled tool is expected to show its tip like an enabled one.
    const std::vector<Script> scripts{
        {"not before the delay",
         {{Do::Hover, 0, false}, {Do::Wait, delay - 1, false}, {Do::Wait, 1, true}}},
        {"moving over the tool does not restart the delay",
         {{Do::Hover, 0, false},
          {Do::Wait, delay / 2, false},
          {Do::Hover, 0, false},
          {Do::Wait, delay / 2, true}}},
        {"a disabled tool",
         {{Do::DisableTool, 0, false}, {Do::Hover, 0, false}, {Do::Wait, delay, true}}},
        {"leaving, relayed",
         {{Do::Hover, 0, false}, {Do::Wait, delay, true}, {Do::Leave, 0, false}}},
        {"leaving while nothing is relayed",
         {{Do::Hover, 0, false},
          {Do::Wait, delay, true},
          {Do::LeaveUnrelayed, 0, true},
          {Do::Wait, 100, false}}},
        {"leaving before the delay shows nothing",
         {{Do::Hover, 0, false}, {Do::Leave, 0, false}, {Do::Wait, delay * 2, false}}},
        {"a click hides it until the pointer comes back",
         {{Do::Hover, 0, false},
          {Do::Wait, delay, true},
          {Do::Click, 0, false},
          {Do::Hover, 0, false},
          {Do::Wait, shown, false},
          {Do::Leave, 0, false},
          {Do::Hover, 0, false},
          {Do::Wait, delay, true}}},
        {"a click before the delay",
         {{Do::Hover, 0, false}, {Do::Click, 0, false}, {Do::Wait, delay * 2, false}}},
        {"the show time ends it until the pointer comes back",
         {{Do::Hover, 0, false},
          {Do::Wait, delay, true},
          {Do::Wait, shown - 1, true},
          {Do::Wait, 1, false},
          {Do::Wait, shown, false},
          {Do::Leave, 0, false},
          {Do::Hover, 0, false},
          {Do::Wait, delay, true}}},
    };
    ASSERT_TRUE(tip.AddTool(&tool, "tool"));
    // Passes a message to the tip alone; moving the pointer or pressing the button is a separate
    // call on the harness.
    auto relay = [&](CWnd& window, UINT message) {
        MSG relayed{};
        relayed.hwnd = window.GetSafeHwnd();
        relayed.message = message;
        tip.RelayEvent(&relayed);
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Each script starts with the pointer away from the tool and the tool enabled.
        harness.MouseMove(top, POINT{200, 150});
        // Relayed so that the tip knows the pointer has left, which ends the hold that a click or
        // a timeout puts on the next showing.
        relay(top, WM_MOUSEMOVE);
        tool.EnableWindow(TRUE);
        // Long enough for whatever the previous script left pending to run out before the first
        // step.
        harness.Advance(shown * 2);
        ASSERT_FALSE(tip.IsWindowVisible());
        int index = 0;
        for (const Step& step : script.steps) {
            // The step's position in its script appears in a failure, since steps have no names.
            SCOPED_TRACE(index++);
            switch (step.action) {
            case Do::Hover:
                Hover();
                break;
            case Do::Click:
                harness.MouseDown(tool, POINT{5, 5});
                // Press and release are both relayed, so the tip must stay hidden through the
                // release too.
                relay(tool, WM_LBUTTONDOWN);
                harness.MouseUp(tool, POINT{5, 5});
                relay(tool, WM_LBUTTONUP);
                break;
            case Do::Leave:
                harness.MouseMove(top, POINT{200, 150});
                relay(top, WM_MOUSEMOVE);
                break;
            case Do::LeaveUnrelayed:
                harness.MouseMove(top, POINT{200, 150});
                break;
            case Do::Wait:
                harness.Advance(step.ms);
                break;
            case Do::DisableTool:
                // Lasts for the rest of the script; the next one enables the tool again.
                tool.EnableWindow(FALSE);
                break;
            }
            // Checked straight after the action with no time added, so steps other than Wait show
            // their immediate effect.
            EXPECT_EQ(step.shows, static_cast<bool>(tip.IsWindowVisible()));
        }
    }
    EXPECT_EQ(top.GetSafeHwnd(), CWnd::GetActiveWindow()->GetSafeHwnd())
        << "the tip never took the activation";
}

} // namespace
