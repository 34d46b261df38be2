/*
 * Feeds mouse and key input through the headless harness and checks which window receives which
 * message, with what coordinates and flags. The windows of a test write into one shared log, so
 * the order across windows can be compared as well as the content. A test usually creates its
 * windows, clears the log to drop what creation caused, plays the input and then compares a
 * filtered view of the log. Hit testing, capture, double clicks, focus, leave tracking, cursor
 * shapes, caption drags and activation are covered this way.
 */
#include "RecordingWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Input.h"

#include <gtest/gtest.h>

namespace {

// The windows are locals of the test bodies, so they are gone before the log they write to is
// destroyed.
class InputTest : public ::testing::Test {
protected:
    HeadlessWindowHarness harness;
    std::vector<Received> log;

    // The mouse messages in the log: (window, message, client x, client y, flags).
    struct Mouse {
        HWND window;
        UINT message;
        int x, y;
        WPARAM flags;
        // Lets whole vectors be compared, so an extra, missing or misplaced message fails a test.
        bool operator==(const Mouse&) const = default;
    };
    // Keeps the moves and the left and right button messages, double clicks of the left button
    // included, as their ids lie in one range. The caption press lies outside that range and is
    // named separately. Coordinates are unpacked as signed numbers, so a point left of a window
    // stays negative.
    std::vector<Mouse> MouseLog() const {
        std::vector<Mouse> result;
        for (const Received& r : log) {
            if ((r.message >= WM_MOUSEMOVE && r.message <= WM_RBUTTONUP) ||
                r.message == WM_NCLBUTTONDOWN) {
                result.push_back({r.window, r.message, GET_X_LPARAM(r.lParam),
                                  GET_Y_LPARAM(r.lParam), r.wParam});
            }
        }
        return result;
    }
};

// Rect takes left, top, width and height, unlike CRect. So back covers 0 to 100 in both
// directions, front 50 to 150, and they overlap from 50 to 100.
TEST_F(InputTest, ClickGoesToTheTopmostVisibleEnabledChildUnderThePoint) {
    RecordingWindow top(&log), back(&log), front(&log), hidden(&log), disabled(&log);
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(100, 100, 300, 200), nullptr, 0));
    ASSERT_TRUE(back.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 100, 100), &top, 1));
    ASSERT_TRUE(front.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(50, 50, 100, 100), &top, 2));
    // Lies over back's corner but lacks WS_VISIBLE, so it must not catch the click at (10, 10).
    ASSERT_TRUE(hidden.Create(nullptr, "", WS_CHILD, Rect(0, 0, 40, 40), &top, 3));
    ASSERT_TRUE(disabled.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_DISABLED,
                                Rect(200, 0, 50, 50), &top, 4));
    harness.PumpUntilIdle();
    log.clear();

    harness.Click(top.GetSafeHwnd(), POINT{60, 70});  // front overlaps back here
    harness.Click(top.GetSafeHwnd(), POINT{10, 10});  // hidden child: back gets it
    harness.Click(top.GetSafeHwnd(), POINT{210, 10}); // disabled child: its parent gets it
    // Coordinates are those of the receiver: (60, 70) in top is (10, 20) in front, which starts at
    // (50, 50). A release carries no MK_LBUTTON, as the flags describe the state after the change.
    const std::vector<Mouse> expected{{front.GetSafeHwnd(), WM_LBUTTONDOWN, 10, 20, MK_LBUTTON},
                                      {front.GetSafeHwnd(), WM_LBUTTONUP, 10, 20, 0},
                                      {back.GetSafeHwnd(), WM_LBUTTONDOWN, 10, 10, MK_LBUTTON},
                                      {back.GetSafeHwnd(), WM_LBUTTONUP, 10, 10, 0},
                                      {top.GetSafeHwnd(), WM_LBUTTONDOWN, 210, 10, MK_LBUTTON},
                                      {top.GetSafeHwnd(), WM_LBUTTONUP, 210, 10, 0}};
    EXPECT_EQ(MouseLog(), expected);

    // Bringing back to the top of its siblings changes who gets the overlap.
    back.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Drops whatever the reordering itself caused, so that just the move is compared.
    log.clear();
    // The same point that went to front before. Back starts at top's corner, so the coordinates
    // stay (60, 70), and the shift flag is passed on.
    harness.MouseMove(top.GetSafeHwnd(), POINT{60, 70}, MK_SHIFT);
    EXPECT_EQ(MouseLog(),
              (std::vector<Mouse>{{back.GetSafeHwnd(), WM_MOUSEMOVE, 60, 70, MK_SHIFT}}));
}

// Checks shaped windows on both levels: a top-level one over another, and a child over its
// sibling.
TEST_F(InputTest, ClickOutsideAWindowsRegionReachesTheWindowBelow) {
    RecordingWindow below(&log), shaped(&log), child(&log), childBelow(&log);
    ASSERT_TRUE(
        below.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(
        childBelow.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 200, 200), &below, 1));
    ASSERT_TRUE(
        shaped.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    // The slanted side runs from (100, 0) to (0, 100), so a point is inside while x + y is below
    // 100: (10, 10) is in, (90, 90) is out although within the rectangle.
    const POINT triangle[] = {{0, 0}, {100, 0}, {0, 100}};
    // As in Win32, the region belongs to the window once it is set, so the test does not delete
    // it.
    shaped.SetWindowRgn(CreatePolygonRgn(triangle, 3, WINDING), TRUE);
    // A child window with a diamond shape inside the lower window.
    ASSERT_TRUE(
        child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(100, 100, 100, 100), &below, 2));
    // In the child's own coordinates, with its centre at (50, 50). Screen (150, 150) is that
    // centre; screen (105, 105) is (5, 5), in the corner the diamond leaves free.
    const POINT diamond[] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    child.SetWindowRgn(CreatePolygonRgn(diamond, 4, WINDING), TRUE);
    harness.PumpUntilIdle();
    log.clear();

    // No press is followed by a release, and still each goes by its own point: a press alone does
    // not capture the mouse.
    harness.MouseAtScreen(POINT{10, 10}, MouseAction::Press, MouseButton::Left);
    harness.MouseAtScreen(POINT{90, 90}, MouseAction::Press,
                          MouseButton::Left); // outside the triangle
    harness.MouseAtScreen(POINT{150, 150}, MouseAction::Press, MouseButton::Left); // diamond centre
    harness.MouseAtScreen(POINT{105, 105}, MouseAction::Press, MouseButton::Left); // diamond corner
    std::vector<HWND> targets;
    for (const Mouse& m : MouseLog()) {
        targets.push_back(m.window);
    }
    const std::vector<HWND> expected{shaped.GetSafeHwnd(), childBelow.GetSafeHwnd(),
                                     child.GetSafeHwnd(), childBelow.GetSafeHwnd()};
    EXPECT_EQ(targets, expected);
    // Where there is no window at all, the answer is the null handle.
    EXPECT_EQ(WindowFromPoint(POINT{500, 500}), 0u);
}

// The left window stands at the screen's origin, so its client coordinates equal screen
// coordinates and the expected numbers can be read off directly.
TEST_F(InputTest, CaptureTakesEveryMouseMessageInItsClientCoordinates) {
    RecordingWindow left(&log), right(&log);
    ASSERT_TRUE(
        left.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(
        right.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(200, 0, 100, 100), nullptr, 0));
    harness.PumpUntilIdle();
    log.clear();
    harness.MouseDown(left.GetSafeHwnd(), POINT{50, 50});
    // Returns the previous holder; null shows that the press before it had not captured anything.
    EXPECT_EQ(left.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &left);
    // Point (10, 10) of the right window is screen (210, 10), and that is what the capturing
    // window is told.
    harness.MouseMove(right.GetSafeHwnd(), POINT{10, 10});
    // Over no window at all, yet still delivered. The move names no button, but the flags keep
    // MK_LBUTTON because the button is still held.
    harness.MouseAtScreen(POINT{-20, 500}, MouseAction::Move, MouseButton::None);
    harness.MouseUp(right.GetSafeHwnd(), POINT{10, 10});
    ReleaseCapture();
    // With the capture released, the same move goes to the window under the pointer again.
    harness.MouseMove(right.GetSafeHwnd(), POINT{10, 10});
    const std::vector<Mouse> expected{{left.GetSafeHwnd(), WM_LBUTTONDOWN, 50, 50, MK_LBUTTON},
                                      {left.GetSafeHwnd(), WM_MOUSEMOVE, 210, 10, MK_LBUTTON},
                                      {left.GetSafeHwnd(), WM_MOUSEMOVE, -20, 500, MK_LBUTTON},
                                      {left.GetSafeHwnd(), WM_LBUTTONUP, 210, 10, 0},
                                      {right.GetSafeHwnd(), WM_MOUSEMOVE, 10, 10, 0}};
    EXPECT_EQ(MouseLog(), expected);
    // Capture ends with the window.
    left.SetCapture();
    // A destroyed holder must not stay recorded as the capture, or later input would go to a dead
    // handle.
    left.DestroyWindow();
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(InputTest, DoubleClickNeedsTheSameWindowAndTime) {
    RecordingWindow window(&log);
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    harness.PumpUntilIdle();
    log.clear();
    harness.DoubleClick(window.GetSafeHwnd(), POINT{5, 5});
    harness.Click(window.GetSafeHwnd(), POINT{5, 5}); // a third press starts again
    // One millisecond past the limit. Without the wait, the next press would pair with the one
    // just before it and count as a double click.
    harness.Advance(GetDoubleClickTime() + 1);
    harness.Click(window.GetSafeHwnd(), POINT{5, 5}); // too late for a double click
    std::vector<UINT> presses;
    for (const Mouse& m : MouseLog()) {
        // Leaves out the releases alone, so an unexpected move would show up in the list too.
        if (m.message != WM_LBUTTONUP) {
            presses.push_back(m.message);
        }
    }
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN,
                                          WM_LBUTTONDOWN}));
}

// Showing the top window gives it the focus, so moving the focus to the child has a loser as well
// as a winner to tell.
TEST_F(InputTest, KeysGoToTheFocusWindowAndFocusMessagesTellBothSides) {
    RecordingWindow top(&log), edit(&log);
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 10, 10), &top, 1));
    EXPECT_EQ(CWnd::GetFocus(), &top) << "showing activates and focuses";
    // The focus messages from showing the window are not part of what is compared.
    log.clear();
    edit.SetFocus();
    harness.KeyPress(VK_RETURN);
    std::vector<std::pair<HWND, UINT>> seen;
    std::vector<Received> keys;
    // Fills two lists in step: one to compare the order, the other to look at the parameters of
    // the same entries.
    for (const Received& r : log) {
        if (r.message == WM_KILLFOCUS || r.message == WM_SETFOCUS || r.message == WM_KEYDOWN ||
            r.message == WM_KEYUP) {
            seen.push_back({r.window, r.message});
            keys.push_back(r);
        }
    }
    // The old window hears of its loss before the new one hears of its gain, and the key follows
    // to the new one.
    const std::vector<std::pair<HWND, UINT>> expected{{top.GetSafeHwnd(), WM_KILLFOCUS},
                                                      {edit.GetSafeHwnd(), WM_SETFOCUS},
                                                      {edit.GetSafeHwnd(), WM_KEYDOWN},
                                                      {edit.GetSafeHwnd(), WM_KEYUP}};
    EXPECT_EQ(seen, expected);
    // An assertion that ends the test, since the next lines index into the list. Entry 2 is the
    // key going down.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[2].wParam, VK_RETURN);
    EXPECT_EQ(LOWORD(keys[2].lParam), 1) << "repeat count";
}

TEST_F(InputTest, MouseLeaveComesOnceAfterTracking) {
    RecordingWindow a(&log), b(&log);
    ASSERT_TRUE(
        a.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(
        b.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(100, 0, 100, 100), nullptr, 0));
    // The pointer has to be inside the window before leaving it can be tracked.
    harness.MouseMove(a.GetSafeHwnd(), POINT{5, 5});
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = a.GetSafeHwnd();
    EXPECT_TRUE(TrackMouseEvent(&track));
    harness.MouseMove(a.GetSafeHwnd(), POINT{6, 6});
    // Moving about within the window is not leaving it.
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 0);
    harness.MouseMove(b.GetSafeHwnd(), POINT{5, 5});
    // Back in and out again without a new request: the first leave used the tracking up, so the
    // count stays at 1.
    harness.MouseMove(a.GetSafeHwnd(), POINT{5, 5});
    harness.MouseMove(b.GetSafeHwnd(), POINT{5, 5});
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
}

// Window a sets its own cursor on each move and b sets none, so whatever b shows is what entering
// a window resets the shape to.
TEST_F(InputTest, CursorFollowsSetCursorAndResetsOnEnteringAnotherWindow) {
    RecordingWindow a(&log), b(&log);
    ASSERT_TRUE(
        a.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(
        b.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(100, 0, 100, 100), nullptr, 0));
    a.onMessage = [](UINT message, WPARAM, LPARAM) {
        if (message == WM_MOUSEMOVE) {
            SetCursor(LoadCursor(nullptr, IDC_CROSS));
        }
    };
    harness.MouseMove(a.GetSafeHwnd(), POINT{5, 5});
    EXPECT_EQ(harness.Backend().Record(a.GetSafeHwnd())->cursor, IDC_CROSS);
    harness.MouseMove(b.GetSafeHwnd(), POINT{5, 5});
    EXPECT_EQ(harness.Backend().Record(b.GetSafeHwnd())->cursor, IDC_ARROW);
    POINT cursor;
    GetCursorPos(&cursor);
    // The position is kept in screen coordinates: b starts at x 100, and the pointer is 5 into it.
    EXPECT_EQ(cursor.x, 105);

    // Children have no native window of their own: the shape they set is their top-level
    // window's while the pointer is over them, and entering a sibling resets it.
    RecordingWindow cross(&log), plain(&log);
    ASSERT_TRUE(cross.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(10, 10, 30, 30), &b, 1));
    ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(50, 10, 30, 30), &b, 2));
    // Reuses the handler that sets the cross, this time from a child window.
    cross.onMessage = a.onMessage;
    harness.MouseMove(cross.GetSafeHwnd(), POINT{5, 5});
    // Looked up on b, the top-level window, although the child called SetCursor.
    EXPECT_EQ(harness.Backend().Record(b.GetSafeHwnd())->cursor, IDC_CROSS);
    harness.MouseMove(plain.GetSafeHwnd(), POINT{5, 5});
    EXPECT_EQ(harness.Backend().Record(b.GetSafeHwnd())->cursor, IDC_ARROW);
    EXPECT_EQ(harness.Backend().Record(cross.GetSafeHwnd()), nullptr);
}

TEST_F(InputTest, CaptionDragMovesANormalWindowButNotAMaximisedOne) {
    // Lets the user drag a window by its content: a press in the view is passed to the parent as a
    // press on its caption. That message carries screen coordinates, so the point is converted
    // first.
    class Dragging : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;

    protected:
        void OnLButtonDown(UINT, CPoint point) override {
            CPoint screen = point;
            ClientToScreen(&screen);
            GetParent()->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
    };
    RecordingWindow frame(&log);
    Dragging view(&log);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(100, 100, 200, 200),
                               nullptr, 0));
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 200, 200), &frame, 1));
    // View (10, 10) is screen (110, 110). Moving to (150, 130) shifts the frame by (40, 20), from
    // (100, 100) to (140, 120), and its size stays 200 by 200.
    harness.MouseDown(view.GetSafeHwnd(), POINT{10, 10});
    harness.MouseAtScreen(POINT{150, 130}, MouseAction::Move, MouseButton::None);
    harness.MouseAtScreen(POINT{150, 130}, MouseAction::Release, MouseButton::Left);
    CRect rect;
    frame.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(140, 120, 340, 320));
    EXPECT_EQ(view.Count(WM_LBUTTONUP), 0) << "the drag takes the release";

    frame.ShowWindow(SW_SHOWMAXIMIZED);
    // Taken after maximising, so the comparison at the end measures just the effect of the second
    // drag.
    frame.GetWindowRect(&rect);
    harness.MouseDown(view.GetSafeHwnd(), POINT{10, 10});
    harness.MouseAtScreen(POINT{300, 300}, MouseAction::Move, MouseButton::None);
    harness.MouseAtScreen(POINT{300, 300}, MouseAction::Release, MouseButton::Left);
    CRect after;
    frame.GetWindowRect(&after);
    EXPECT_EQ(after, rect);
}

} // namespace

namespace {

// Activation and capture tell both sides which window is on the other side of the change.
TEST_F(InputTest, ActivationAndCaptureChangesTellBothSides) {
    RecordingWindow first(&log), second(&log);
    ASSERT_TRUE(
        first.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(
        second.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(200, 0, 100, 100), nullptr, 0));
    harness.PumpUntilIdle();
    // Makes sure that the first window is the active one, so activating the second must also
    // deactivate it.
    first.SetActiveWindow();
    log.clear();
    second.SetActiveWindow();
    // Nobody held the capture, so this call tells no one; that is why the expected list has no
    // entry for it.
    first.SetCapture();
    // Here the first window loses the capture and is told the handle of the new holder.
    second.SetCapture();
    // No new holder this time, so the second window is told 0.
    ReleaseCapture();
    ReleaseCapture(); // nothing had it any more
    struct Change {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
    // Skips the focus and other messages that the same calls may bring, and keeps the order of the
    // rest.
    for (const Received& r : log) {
        if (r.message == WM_ACTIVATE || r.message == WM_CAPTURECHANGED) {
            changes.push_back({r.window, r.message, r.wParam, r.lParam});
        }
    }
    const HWND a = first.GetSafeHwnd();
    const HWND b = second.GetSafeHwnd();
    // The window being left is told first. In both activation messages lParam names the window on
    // the other side.
    EXPECT_EQ(changes, (std::vector<Change>{
                           {a, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(b)},
                           {b, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(a)},
                           {a, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(b)},
                           {b, WM_CAPTURECHANGED, 0, 0},
                       }));
}

} // namespace
