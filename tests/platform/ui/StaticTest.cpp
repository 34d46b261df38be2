// The static label and the mouse: a label lets a press through to what lies beneath it unless it
// asks for the mouse with SS_NOTIFY.
#include "platform/ui/Static.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Serves as both the dialog and the panel, so the list that grows tells which of the two got a
// press, in that window's own client coordinates.
class PressedWindow : public CWnd {
public:
    std::vector<CPoint> presses;

protected:
    void OnLButtonDown(UINT, CPoint point) override { presses.push_back(point); }
};

TEST(StaticTest, APressOnALabelReachesTheWindowBeneathUnlessTheLabelAsksForIt) {
    HeadlessWindowHarness harness;
    PressedWindow dialog;
    // With the client area at screen (100, 100), client (50, 50) is screen (150, 150).
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300),
                                nullptr, 0));
    PressedWindow panel; // a sibling beneath the labels
    // Covers client y 100 to 200: under the lower part of the plain label and under the whole
    // notifying one.
    ASSERT_TRUE(
        panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 100, 300, 200), &dialog, 7));
    CStatic plain;
    CStatic notifying;
    ASSERT_TRUE(plain.Create("plain", WS_VISIBLE | SS_CENTER, CRect(0, 0, 300, 150), &dialog, 1));
    ASSERT_TRUE(
        notifying.Create("notify", WS_VISIBLE | SS_NOTIFY, CRect(0, 160, 300, 200), &dialog, 2));
    harness.PumpUntilIdle();

    // Inside the plain label but above the panel, so the hit falls to the parent.
    EXPECT_EQ(dialog.GetSafeHwnd(), WindowFromPoint(POINT{150, 150}));
    harness.MouseDown(dialog, POINT{50, 50});
    EXPECT_EQ(std::vector<CPoint>{CPoint(50, 50)}, dialog.presses) << "through the label";
    harness.MouseUp(dialog, POINT{50, 50});
    EXPECT_EQ(panel.GetSafeHwnd(), WindowFromPoint(POINT{150, 240}));
    harness.MouseDown(dialog, POINT{50, 140});
    // The panel starts at y 100, so the dialog's 140 becomes 40.
    EXPECT_EQ(std::vector<CPoint>{CPoint(50, 40)}, panel.presses) << "to the sibling beneath";
    harness.MouseUp(dialog, POINT{50, 140});
    // Client (50, 170) lies over the panel too, yet the SS_NOTIFY label keeps the hit.
    EXPECT_EQ(notifying.GetSafeHwnd(), WindowFromPoint(POINT{150, 270}));
}

} // namespace
