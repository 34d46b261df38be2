/*
 * Drives the window layer without a display and checks how windows form a tree: who owns or
 * contains whom, where each one sits, what lies above what, and what goes when one is destroyed.
 * Test windows write the messages they receive into a shared log, while the harness supplies a
 * backend whose per-window records show what the layer passed down. Most checks therefore compare
 * two views, the layer's own answer and the log or backend record. A harness has to exist before
 * the first window is created and outlive the last one.
 */
#include "RecordingWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

namespace {

// Both members outlive the windows, which are locals of the test bodies, so a window destroyed at
// the end of a test still finds its log and the backend.
class WindowTreeTest : public ::testing::Test {
protected:
    HeadlessWindowHarness harness;
    std::vector<Received> log;
};

// Destroys a frame that has a nested child and an owned dialog with its own button, then compares
// the exact order of the destroy messages.
TEST_F(WindowTreeTest, DestroyCascadesToOwnedWindowsFirstThenChildren) {
    CWinApp app;
    RecordingWindow frame(&log), view(&log), pane(&log);
    auto* dialog = new RecordingWindow(&log);
    // The dialog and its button live on the heap and delete themselves when destroyed, so neither
    // pointer may be used after the frame's DestroyWindow call.
    dialog->deleteOnDestroy = true;
    auto* dialogButton = new RecordingWindow(&log);
    dialogButton->deleteOnDestroy = true;
    frame.name = "frame";
    view.name = "view";
    pane.name = "pane";
    dialog->name = "dialog";
    dialogButton->name = "button";

    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, Rect(0, 0, 400, 300), nullptr, 0));
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 300, 200), &frame, 332));
    ASSERT_TRUE(pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 30, 20), &view, 101));
    // A pop-up created without a parent is owned by the main window.
    ASSERT_TRUE(
        dialog->CreateEx(0, nullptr, "dialog", WS_POPUP, Rect(10, 10, 100, 50), nullptr, 0));
    ASSERT_TRUE(dialogButton->Create(nullptr, "", WS_CHILD, Rect(0, 0, 10, 10), dialog, 1));
    EXPECT_EQ(dialog->GetOwner(), &frame);
    EXPECT_EQ(dialog->GetParent(), &frame);
    EXPECT_EQ(pane.GetParent(), &view);
    EXPECT_EQ(pane.GetTopLevelParent(), &frame);
    EXPECT_EQ(frame.GetDlgItem(332), &view);
    EXPECT_TRUE(frame.IsChild(&pane));

    for (RecordingWindow* w : {&frame, &view, &pane, dialog, dialogButton}) {
        w->hwndAtDestroy = w->GetSafeHwnd();
    }
    const std::vector<RecordingWindow*> all{&frame, &view, &pane, dialog, dialogButton};
    // Handles and names are copied while all five windows exist. Afterwards the frame's handle
    // reads 0 and the two heap objects are gone, so the log could no longer be matched to names.
    const std::vector<HWND> handles{frame.GetSafeHwnd(), view.GetSafeHwnd(), pane.GetSafeHwnd(),
                                    dialog->GetSafeHwnd(), dialogButton->GetSafeHwnd()};
    // Order check before the self-deleting objects go.
    std::vector<std::string> names;
    for (RecordingWindow* w : all) {
        names.push_back(w->name);
    }
    std::vector<std::pair<HWND, std::string>> byHandle;
    for (std::size_t i = 0; i < all.size(); ++i) {
        byHandle.push_back({handles[i], names[i]});
    }
    // Drops the messages logged during creation, leaving the log to the destruction alone.
    log.clear();
    EXPECT_TRUE(frame.DestroyWindow());

    std::vector<std::string> order;
    // Reduces the log to short entries: "D " for WM_DESTROY and "N " for WM_NCDESTROY, followed by
    // the name belonging to the handle. Other messages are skipped.
    for (const Received& r : log) {
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) {
            for (const auto& [h, n] : byHandle) {
                if (h == r.window) {
                    order.push_back((r.message == WM_DESTROY ? "D " : "N ") + n);
                }
            }
        }
    }
    // WM_DESTROY travels from parent to child and WM_NCDESTROY back from child to parent. The
    // owned dialog finishes both passes with its button before the frame gets its first message.
    const std::vector<std::string> expected{"D dialog", "D button", "N button", "N dialog",
                                            "D frame",  "D view",   "D pane",   "N pane",
                                            "N view",   "N frame"};
    EXPECT_EQ(order, expected);
    for (HWND h : handles) {
        EXPECT_FALSE(IsWindow(h));
    }
    EXPECT_EQ(frame.GetSafeHwnd(), 0u);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(IsQuitRequested()) << "the main window's end ends the main loop";
    // The quit request is already pending, so the loop returns with exit code 0 instead of waiting
    // for messages.
    EXPECT_EQ(RunMainLoop(), 0);
}

// Rect takes position and size, CRect takes edges. The pop-up at (100, 50) measures 402 by 302;
// its border leaves a 400 by 300 client area that starts at screen (101, 51).
TEST_F(WindowTreeTest, ChildGeometryAndCoordinateConversion) {
    RecordingWindow top(&log), child(&log), grandchild(&log);
    // A 1-pixel border around the pop-up's client area.
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "", WS_POPUP | WS_BORDER, Rect(100, 50, 402, 302), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(10, 20, 100, 80), &top, 5));
    ASSERT_TRUE(grandchild.Create(nullptr, "", WS_CHILD, Rect(3, 4, 10, 10), &child, 6));
    CRect rect;
    top.GetClientRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 400, 300));
    child.GetWindowRect(&rect);
    // The child's offset (10, 20) is added to the client origin (101, 51), giving (111, 71); its
    // size of 100 by 80 gives the far corner (211, 151).
    EXPECT_EQ(rect, CRect(111, 71, 211, 151));
    CPoint point(1, 2);
    grandchild.ClientToScreen(&point);
    // The grandchild's origin is (111 + 3, 71 + 4) = (114, 75), so its client point (1, 2) is
    // (115, 77) on the screen.
    EXPECT_EQ(point, CPoint(115, 77));
    grandchild.ScreenToClient(&point);
    EXPECT_EQ(point, CPoint(1, 2));

    CRect mapped(1, 2, 3, 4);
    grandchild.MapWindowPoints(&top, &mapped);
    // From grandchild to top the shift is (10 + 3, 20 + 4) = (13, 24). A null target below means
    // the screen, which adds the top's client origin (101, 51).
    EXPECT_EQ(mapped, CRect(14, 26, 16, 28));
    top.MapWindowPoints(nullptr, &mapped);
    EXPECT_EQ(mapped, CRect(115, 77, 117, 79));

    child.MoveWindow(0, 0, 50, 40);
    child.GetClientRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 50, 40));
    EXPECT_FALSE(child.IsWindowVisible()) << "its parent is hidden";
    top.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());
    // Showing the top reveals the child because it carries WS_VISIBLE itself; the grandchild was
    // created without that style and stays hidden.
    EXPECT_FALSE(grandchild.IsWindowVisible());
}

// The main frame's tricks: a captioned window whose maximised size and position come from
// WM_GETMINMAXINFO, whose sides and bottom border become client area through WM_NCCALCSIZE and
// whose shape cuts away what remains of the non-client area.
class FrameLike : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    int width = 1024, height = 768;
    // Height of the non-client strip above the client area. The maximised window is moved up and
    // made taller by this amount, so its client area starts at screen y 0.
    int Caption() const {
        return GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYBORDER) +
               GetSystemMetrics(SM_CYCAPTION);
    }
    std::vector<WPARAM> sizeTypes;

protected:
    // With the default 1024 by 768 and a caption of 27, the maximised window is 1023 by 795 at (0,
    // -27), so its bottom edge lies at 768.
    void OnGetMinMaxInfo(MINMAXINFO* info) override {
        info->ptMaxSize = POINT{width - 1, height + Caption()};
        info->ptMaxPosition = POINT{0, -Caption()};
        info->ptMinTrackSize = info->ptMaxTrackSize = info->ptMaxSize;
        CWnd::OnGetMinMaxInfo(info);
    }
    void OnNcCalcSize(BOOL valid, NCCALCSIZE_PARAMS* params) override {
        CWnd::OnNcCalcSize(valid, params);
        // After the inherited call the first rectangle is the client area. Widening it by the
        // frame at the sides and the bottom gives that border to the client, while the top keeps
        // the caption strip.
        if (valid) {
            params->rgrc[0].left -= GetSystemMetrics(SM_CYFRAME);
            params->rgrc[0].right += GetSystemMetrics(SM_CYFRAME);
            params->rgrc[0].bottom += GetSystemMetrics(SM_CXFRAME);
        }
    }
    void OnSize(UINT type, int cx, int cy) override {
        sizeTypes.push_back(type);
        CRect window, client(0, 0, cx, cy);
        GetWindowRect(&window);
        ClientToScreen(&client);
        // A window region is measured from the window's corner, not the client's, so the shape has
        // to start this far down: 27 when maximised, giving a region from y 27 to 795.
        const int d = client.top - window.top;
        SetWindowRgn(CreateRoundRectRgn(0, d, cx, cy + d, 10, 10), TRUE);
    }
    // Answers without the inherited handling, which therefore never runs for this window.
    BOOL OnNcActivate(BOOL) override { return FALSE; }
};

TEST_F(WindowTreeTest, MaximisedFrameKeepsItsCaptionAboveTheScreen) {
    FrameLike frame(&log);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, Rect(50, 50, 300, 200),
                               nullptr, 0));
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(frame.IsZoomed());
    CRect rect;
    frame.GetWindowRect(&rect);
    const int e = frame.Caption();
    EXPECT_EQ(e, 27);
    EXPECT_EQ(rect, CRect(0, -e, 1023, 768));
    frame.GetClientRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 1023, 768));
    CPoint origin(0, 0);
    frame.ClientToScreen(&origin);
    EXPECT_EQ(origin, CPoint(0, 0));
    EXPECT_EQ(frame.sizeTypes.back(), SIZE_MAXIMIZED);
    // The shape: nothing of the caption is hit, the client corners are rounded.
    EXPECT_EQ(WindowFromPoint(POINT{500, -5}), 0u);
    EXPECT_EQ(WindowFromPoint(POINT{500, 5}), frame.GetSafeHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{0, 0}), 0u);

    frame.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(frame.IsIconic());
    EXPECT_FALSE(frame.IsWindowVisible());
    EXPECT_EQ(frame.sizeTypes.back(), SIZE_MINIMIZED);
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_EQ(frame.sizeTypes.back(), SIZE_MAXIMIZED);
    // The normal rectangle survives being maximised, minimised and maximised again, and the much
    // larger minimum track size does not stretch it on restore.
    frame.ShowWindow(SW_RESTORE);
    frame.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(50, 50, 350, 250));
}

TEST_F(WindowTreeTest, ZOrderTopmostBandAndOwnedWindowsAboveTheirOwner) {
    CWinApp app;
    RecordingWindow main(&log), other(&log), owned(&log), topmost(&log);
    ASSERT_TRUE(
        main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(
        owned.CreateEx(0, nullptr, "owned", WS_POPUP | WS_VISIBLE, Rect(0, 0, 50, 50), &main, 0));
    ASSERT_TRUE(topmost.CreateEx(WS_EX_TOPMOST, nullptr, "topmost", WS_POPUP | WS_VISIBLE,
                                 Rect(0, 0, 20, 20), nullptr, 0));
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100),
                               nullptr, 0));
    // Lists the titles from front to back. GW_HWNDFIRST starts at the frontmost sibling, so it
    // does not matter which top-level window is asked.
    auto order = [&] {
        std::vector<std::string> names;
        for (CWnd* w = main.GetWindow(GW_HWNDFIRST); w != nullptr; w = w->GetWindow(GW_HWNDNEXT)) {
            names.push_back(w->GetWindowTextString());
        }
        return names;
    };
    // A new window goes to the front of its own band: "other" came last but stays beneath the
    // topmost window.
    EXPECT_EQ(order(), (std::vector<std::string>{"topmost", "other", "owned", "main"}));
    main.BringWindowToTop();
    // Raising the owner carries its owned window along and keeps it in front, so both pass "other"
    // together.
    EXPECT_EQ(order(), (std::vector<std::string>{"topmost", "owned", "main", "other"}));
    // The windows share the corner (0, 0) and differ in size, so each point leaves the 20-pixel
    // and then the 50-pixel window behind. At (70, 70) "main" wins over the equally large "other"
    // by order alone.
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), topmost.GetSafeHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{30, 30}), owned.GetSafeHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{70, 70}), main.GetSafeHwnd());
    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the band
    // changes.
    topmost.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    other.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order().front(), "other");
    EXPECT_TRUE(other.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(CWnd::FindWindow(nullptr, "owned"), &owned);

    // Owned windows leave the screen with their minimised owner and come back with it.
    main.ShowWindow(SW_MINIMIZE);
    EXPECT_FALSE(owned.IsWindowVisible());
    EXPECT_FALSE(harness.Backend().Record(owned.GetSafeHwnd())->visible);
    // The style bit stays set while the window is hidden through its owner, which tells this state
    // apart from a window hidden by its own ShowWindow call.
    EXPECT_TRUE(owned.GetStyle() & WS_VISIBLE);
    main.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(owned.IsWindowVisible());
    EXPECT_TRUE(harness.Backend().Record(owned.GetSafeHwnd())->visible);
    EXPECT_EQ(CWnd::FindWindow(nullptr, "nobody"), nullptr);
}

// Uses a chain of two ownerships, owner to owned to dialog, to show that a band change at either
// end reaches all three windows.
TEST_F(WindowTreeTest, OwnedWindowsShareTheirTopmostOwnersBandAndStayAboveIt) {
    RecordingWindow owner(&log), owned(&log), other(&log), dialog(&log);
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, nullptr, "owner", WS_POPUP | WS_VISIBLE,
                               Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(
        owned.CreateEx(0, nullptr, "owned", WS_POPUP | WS_VISIBLE, Rect(0, 0, 50, 50), &owner, 0));
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, Rect(0, 0, 20, 20),
                                &owned, 0));
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100),
                               nullptr, 0));
    auto order = [&] {
        std::vector<std::string> names;
        for (CWnd* w = owner.GetWindow(GW_HWNDFIRST); w != nullptr; w = w->GetWindow(GW_HWNDNEXT)) {
            names.push_back(w->GetWindowTextString());
        }
        return names;
    };
    struct Band {
        bool owner, owned, dialog;
    };
    // Reads the topmost bit of the three windows and also checks each against the backend's flag,
    // so every call verifies that both sides agree. EXPECT is needed here because ASSERT cannot be
    // used in a function that returns a value.
    auto band = [&] {
        const auto& backend = harness.Backend();
        for (RecordingWindow* w : {&owner, &owned, &dialog}) {
            EXPECT_EQ((w->GetExStyle() & WS_EX_TOPMOST) != 0,
                      backend.Record(w->GetSafeHwnd())->staysOnTop)
                << w->GetWindowTextString();
        }
        return Band{(owner.GetExStyle() & WS_EX_TOPMOST) != 0,
                    (owned.GetExStyle() & WS_EX_TOPMOST) != 0,
                    (dialog.GetExStyle() & WS_EX_TOPMOST) != 0};
    };
    // True only if all three windows are in the stated band; a mixed chain fails for either value.
    auto inBand = [](Band b, bool all) {
        return b.owner == all && b.owned == all && b.dialog == all;
    };

    EXPECT_EQ(harness.Backend().Record(owned.GetSafeHwnd())->owner, owner.GetSafeHwnd());
    EXPECT_EQ(harness.Backend().Record(dialog.GetSafeHwnd())->owner, owned.GetSafeHwnd());
    EXPECT_EQ(harness.Backend().Record(other.GetSafeHwnd())->owner, 0u);
    EXPECT_TRUE(inBand(band(), true)) << "made topmost with their owner";
    other.BringWindowToTop();
    // Raising "other" moves it only within the normal band, so it stays behind the topmost chain.
    // Once the chain has left the band, the same call puts it in front.
    EXPECT_EQ(order(), (std::vector<std::string>{"dialog", "owned", "owner", "other"}));

    owner.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(inBand(band(), false));
    other.BringWindowToTop();
    EXPECT_EQ(order(), (std::vector<std::string>{"other", "dialog", "owned", "owner"}));

    owner.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(inBand(band(), true));
    EXPECT_EQ(order(), (std::vector<std::string>{"dialog", "owned", "owner", "other"}));

    // Leaving the band takes the owners along, so no owned window is ever below its owner.
    dialog.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(inBand(band(), false));
    // The chain lands at the front of the normal band, so the visible order is unchanged even
    // though no window is topmost now.
    EXPECT_EQ(order(), (std::vector<std::string>{"dialog", "owned", "owner", "other"}));
    // Setting the extended style bit directly has the same effect as SetWindowPos with wndTopMost,
    // including the owned windows.
    owner.ModifyStyleEx(0, WS_EX_TOPMOST);
    EXPECT_TRUE(inBand(band(), true));
    owner.BringWindowToTop();
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), dialog.GetSafeHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{40, 40}), owned.GetSafeHwnd());
}

// Covers creation that fails before or during OnCreate, where the object must end up without a
// handle, and creation whose styles are changed beforehand.
TEST_F(WindowTreeTest, CreateFailsWithoutParentAndWhenCreateRefuses) {
    RecordingWindow child(&log);
    EXPECT_FALSE(child.Create(nullptr, "", WS_CHILD, Rect(0, 0, 1, 1), nullptr, 1));
    EXPECT_EQ(child.GetSafeHwnd(), 0u);

    class Refusing : public CWnd {
        // A result of -1 from OnCreate aborts the creation, so CreateEx returns FALSE.
        int OnCreate(LPCREATESTRUCT) override { return -1; }
    } refusing;
    EXPECT_FALSE(refusing.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 1, 1), nullptr, 0));
    EXPECT_EQ(refusing.GetSafeHwnd(), 0u);

    class Adjusting : public CWnd {
        // Runs before the window exists, so the edited styles are the ones it is created with: the
        // requested border is gone and the topmost bit is added.
        BOOL PreCreateWindow(CREATESTRUCT& cs) override {
            cs.style &= ~WS_BORDER;
            cs.dwExStyle |= WS_EX_TOPMOST;
            return TRUE;
        }
    } adjusting;
    ASSERT_TRUE(
        adjusting.CreateEx(0, nullptr, "", WS_POPUP | WS_BORDER, Rect(0, 0, 5, 5), nullptr, 0));
    EXPECT_EQ(adjusting.GetStyle() & WS_BORDER, 0u);
    EXPECT_TRUE(adjusting.GetExStyle() & WS_EX_TOPMOST);
}

TEST_F(WindowTreeTest, TextEnableAndLayeredAlpha) {
    RecordingWindow window(&log);
    ASSERT_TRUE(window.CreateEx(WS_EX_TOOLWINDOW, "MYTIPTOOL", "提示", WS_POPUP, Rect(0, 0, 5, 5),
                                nullptr, 0));
    char buffer[3];
    // The buffer size includes the terminating null, so three bytes hold two bytes of text. The
    // cut counts bytes, not characters.
    EXPECT_EQ(window.GetWindowText(buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer), std::string("提示").substr(0, 2));
    window.SetWindowText("确认窗口");
    EXPECT_EQ(window.GetWindowTextString(), "确认窗口");
    // The backend's title is UTF-8: twelve bytes, three for each of the four characters.
    EXPECT_EQ(harness.Backend().Record(window.GetSafeHwnd())->title,
              "\xE7\xA1\xAE\xE8\xAE\xA4\xE7\xAA\x97\xE5\x8F\xA3");
    EXPECT_EQ(CWnd::FindWindow("MYTIPTOOL", nullptr), &window);

    // The result tells whether the window was disabled before the call: FALSE for the first call,
    // TRUE when it is enabled again.
    EXPECT_FALSE(window.EnableWindow(FALSE));
    EXPECT_FALSE(window.IsWindowEnabled());
    EXPECT_TRUE(window.EnableWindow(TRUE));

    EXPECT_FALSE(window.SetLayeredWindowAttributes(0, 150, LWA_ALPHA)) << "not layered yet";
    window.ModifyStyleEx(0, WS_EX_LAYERED);
    EXPECT_TRUE(window.SetLayeredWindowAttributes(0, 150, LWA_ALPHA));
    EXPECT_EQ(harness.Backend().Record(window.GetSafeHwnd())->alpha, 150);
}

TEST(WindowTreeDeathTest, AChildLostFromItsParentsZOrderStopsTheRestackNamingIt) {
    // The threadsafe style starts the test program anew and runs this test again up to the death
    // statement, so the harness and both windows are built a second time in that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HeadlessWindowHarness harness;
    RecordingWindow frame, child;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, Rect(0, 0, 10, 10), &frame, 1));
    // The broken tree is made by hand: no call of the layer leaves a child out of its parent's
    // list, and erasing a position that was never found would corrupt the list silently.
    const std::string expected = "check failed: found != siblings.end\\(\\): window " +
                                 std::to_string(child.GetSafeHwnd()) + " is missing";
    // The statement runs only in the process that dies. The parent's tree keeps its child list and
    // is taken down normally at the end of the test.
    EXPECT_DEATH(
        {
            WindowSystem::State(frame.GetSafeHwnd())->children.clear();
            child.BringWindowToTop();
        },
        expected);
}

} // namespace
