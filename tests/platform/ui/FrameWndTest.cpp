/*
 * Drives a frame window on a headless backend and checks the state that creation, activation, menu
 * changes and minimising leave behind. A probe subclass sits in the creation path: it records the
 * styles and the order of the client-area and size hooks, and it can refuse the client area. The
 * harness is declared ahead of the windows in each test, so the windows are destroyed while it
 * still exists. Apart from one deliberate early menu call, the tests load the frame before they
 * use it.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/ui/Menu.h"
#include "platform/window/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes what the frame's creation does, in order, and can refuse the client area.
class ProbeFrame : public CFrameWnd {
public:
    std::vector<std::string> steps;
    bool clientFails = false;
    CCreateContext* seenContext = nullptr;
    DWORD styleSeen = 0;
    DWORD exStyleSeen = 0;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        // The base class goes first, so the recorded styles include whatever it changes in cs.
        const BOOL result = CFrameWnd::PreCreateWindow(cs);
        styleSeen = cs.style;
        exStyleSeen = cs.dwExStyle;
        return result;
    }
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        steps.push_back("client");
        seenContext = context;
        // A zero result here makes LoadFrame fail and leaves the frame without a window handle.
        return !clientFails;
    }
    void OnSize(UINT type, int cx, int cy) override {
        steps.push_back("size");
        CFrameWnd::OnSize(type, cx, cy);
    }
};

TEST(FrameWnd, DefaultsAndTheClientAreaDuringCreation) {
    HeadlessWindowHarness harness;
    ProbeFrame frame;
    CCreateContext context;
    ASSERT_TRUE(frame.LoadFrame("frame", CFrameWnd::defaultFrameStyle, nullptr, &context));
    EXPECT_EQ(frame.styleSeen, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    EXPECT_EQ(frame.exStyleSeen, WS_EX_CLIENTEDGE);
    EXPECT_EQ(frame.seenContext, &context);
    // The client area is built inside WM_CREATE, before the first WM_SIZE.
    ASSERT_FALSE(frame.steps.empty());
    EXPECT_EQ(frame.steps.front(), "client");
    EXPECT_FALSE(frame.IsWindowVisible());
    // An overlapped frame keeps a caption: the client area starts below it.
    CRect window, client;
    frame.GetWindowRect(&window);
    frame.GetClientRect(&client);
    // The height difference is one caption, one border line and two frame edges, top and bottom.
    // No menu is set, so no menu bar enters the sum.
    EXPECT_EQ(window.Height() - client.Height(), GetSystemMetrics(SM_CYCAPTION) +
                                                     GetSystemMetrics(SM_CYBORDER) +
                                                     2 * GetSystemMetrics(SM_CYFRAME));
}

TEST(FrameWnd, RefusedClientAreaFailsTheCreation) {
    HeadlessWindowHarness harness;
    ProbeFrame frame;
    frame.clientFails = true;
    EXPECT_FALSE(frame.LoadFrame("frame"));
    EXPECT_EQ(frame.GetSafeHwnd(), 0u);
}

TEST(FrameWnd, ActivationShowsRestoresAndActivates) {
    HeadlessWindowHarness harness;
    ProbeFrame frame;
    CWnd other;
    ASSERT_TRUE(frame.LoadFrame("frame"));
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                               nullptr, 0));
    frame.ActivateFrame();
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_EQ(CWnd::GetForegroundWindow(), &frame);
    // Minimising and handing the foreground to the other window makes the next ActivateFrame do
    // both jobs, restoring and activating. Without this the checks below would already hold.
    frame.ShowWindow(SW_MINIMIZE);
    other.SetForegroundWindow();
    frame.ActivateFrame();
    EXPECT_FALSE(frame.IsIconic());
    EXPECT_EQ(CWnd::GetForegroundWindow(), &frame);
    frame.ActivateFrame(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(frame.IsZoomed());
}

TEST(FrameWnd, MenuIsKeptUntilRemoved) {
    HeadlessWindowHarness harness;
    ProbeFrame frame;
    CMenu menu;
    EXPECT_FALSE(frame.SetMenu(&menu)); // no window yet
    ASSERT_TRUE(frame.LoadFrame("frame"));
    // The frame hands back the same CMenu object, so the pointer is what is compared.
    EXPECT_TRUE(frame.SetMenu(&menu));
    EXPECT_EQ(frame.GetMenu(), &menu);
    EXPECT_TRUE(frame.SetMenu(nullptr));
    EXPECT_EQ(frame.GetMenu(), nullptr);
}

} // namespace

namespace {

// Restoring a minimised window brings back the placement it was minimised from, as a desktop's
// task bar does.
TEST(FrameWnd, RestoreBringsBackThePlacementBeforeMinimising) {
    HeadlessWindowHarness harness;
    // The maximised round shows that restoring goes back to the maximised state and not simply to
    // a normal window.
    for (const bool maximised : {true, false}) {
        ProbeFrame frame;
        ASSERT_TRUE(frame.LoadFrame("frame"));
        frame.ActivateFrame(maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        CRect before;
        frame.GetWindowRect(&before);
        frame.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        ASSERT_TRUE(frame.IsIconic());
        frame.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        EXPECT_EQ(frame.IsZoomed() != 0, maximised);
        EXPECT_FALSE(frame.IsIconic());
        CRect after;
        frame.GetWindowRect(&after);
        EXPECT_EQ(after, before) << maximised;
    }
}

} // namespace
