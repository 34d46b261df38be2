// The pane base: a pane keeps the windows it was created with, creates its inner window as their
// child, and takes its window with it when the object goes.
#include "app/VRoomImp.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A pane whose inner window is a plain child of the parent, as the board and button-bar panes
// create theirs.
class TestPane : public CVRoomImp {
public:
    void Init() override { ++inits; }
    void ApplyConfig() override {}
    BOOL Create(CWnd* parent, CWnd* owner) override {
        m_pParentWnd = parent;
        m_pOwnerWnd = owner;
        return inner.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, 102);
    }
    void Move(int x, int y, int width, int height) override {
        inner.MoveWindow(x, y, width, height, TRUE);
    }
    CWnd* Parent() const { return m_pParentWnd; }
    CWnd* Owner() const { return m_pOwnerWnd; }

    CWnd inner;
    int inits = 0;
};

TEST(VRoomImp, CreateKeepsBothWindowsAndMovePlacesTheInnerWindow) {
    HeadlessWindowHarness harness;
    CWnd view;
    ASSERT_TRUE(
        view.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    TestPane pane;
    ASSERT_TRUE(pane.Create(&view, &owner));
    pane.Init();
    EXPECT_EQ(&view, pane.Parent());
    EXPECT_EQ(&owner, pane.Owner());
    EXPECT_EQ(1, pane.inits);
    pane.Move(10, 20, 100, 50);
    CRect placed;
    pane.inner.GetWindowRect(&placed);
    view.ScreenToClient(&placed);
    EXPECT_EQ(CRect(10, 20, 110, 70), placed);
    EXPECT_EQ(&view, pane.inner.GetParent());
}

TEST(VRoomImp, DestroyingThePaneDestroysItsWindow) {
    HeadlessWindowHarness harness;
    CWnd view;
    ASSERT_TRUE(
        view.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    auto pane = std::make_unique<TestPane>();
    // The pane's own window, as the main view creates it before the pane's Create.
    ASSERT_TRUE(pane->CWnd::Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), &view, 200));
    const HWND window = pane->GetSafeHwnd();
    ASSERT_EQ(pane.get(), CWnd::FromHandle(window));
    pane.reset();
    EXPECT_EQ(nullptr, CWnd::FromHandle(window));
}

} // namespace
