// The Qt pop-up menu, offscreen: the user's steps are WhenIdle steps of the layer's modal loop,
// which keeps serving the owner's timer while the QMenu is open.
#include "platform/qt/ui/QtMenus.h"
#include "platform/base/Gbk.h"
#include "platform/base/Rect.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/ui/Menu.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Scans the top-level widgets because a QMenu is a popup window of its own even when it has a
// parent widget. The visibility check skips a menu that exists but is closed, so a null result
// also serves as proof that no menu is open.
QMenu* ShownMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible())
            return menu;
    }
    return nullptr;
}

class QtMenusTest : public ::testing::Test {
protected:
    QtWindowHarness harness;
    CWinApp app;
    QtMenus menus;

    class Frame : public CWnd {
    public:
        int ticks = 0;
        std::vector<WPARAM> commands;

    protected:
        void OnTimer(UINT_PTR) override { ++ticks; }
        BOOL OnCommand(WPARAM wParam, LPARAM) override {
            commands.push_back(wParam);
            return TRUE;
        }
    } frame, board;

    CMenu receivers;

    // The tests address the entries by position, and the separator takes one: 0 is command 1000, 1
    // the separator, 2 the grayed 1001 and 3 is 1002.
    void SetUp() override {
        SetMenuService(&menus);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                   nullptr, 0));
        app.m_pMainWnd = &frame;
        ASSERT_TRUE(board.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 200),
                                   &frame, 0));
        // The period equals the second that Then advances, so each Then is worth exactly one tick.
        frame.SetTimer(1, 1000);
        ASSERT_TRUE(receivers.CreatePopupMenu());
        receivers.AppendMenu(MF_STRING, 1000, Utf8ToGbk("大家").c_str());
        receivers.AppendMenu(MF_SEPARATOR);
        receivers.AppendMenu(MF_STRING | MF_GRAYED, 1001, Utf8ToGbk("甲").c_str());
        receivers.AppendMenu(MF_STRING, 1002, Utf8ToGbk("乙").c_str());
    }
    // The service is a pointer to a member of this fixture, so it is taken back before the member
    // is destroyed.
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        SetMenuService(nullptr);
    }

    // What the user does in the open menu, after a second has passed under it.
    void Then(std::function<void(QMenu&)> step) {
        // Queue these before calling TrackPopupMenu, which does not return until the menu is gone.
        // Time moves in a step of its own, so that the loop can deliver the timer before the next
        // step ends the menu.
        harness.WhenIdle([this] { harness.Clock().AdvanceMs(1000); });
        harness.WhenIdle([step] {
            QMenu* menu = ShownMenu();
            ASSERT_NE(menu, nullptr);
            step(*menu);
        });
    }
};

TEST_F(QtMenusTest, APickTriggersTheCommandAfterTheLoopKeptTheTimerTicking) {
    QStringList texts;
    QPoint shownAt;
    QWidget* parent = nullptr;
    bool grayedEnabled = true;
    Then([&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        grayedEnabled = menu.actions().at(2)->isEnabled();
        shownAt = menu.pos();
        parent = menu.parentWidget();
        EXPECT_TRUE(frame.commands.empty() && board.commands.empty());
        // Position 3 is command 1002, as the separator counts.
        menu.actions().at(3)->trigger();
    });
    // The steps run inside this call, so the locals they hold by reference are still alive.
    ASSERT_TRUE(receivers.TrackPopupMenu(TPM_LEFTBUTTON, 120, 140, &board));
    EXPECT_EQ(frame.ticks, 1) << "the owner's top-level window's timer ran under the menu";
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("大家"), QStringLiteral("-"),
                                  QString::fromUtf8("甲"), QString::fromUtf8("乙")}));
    EXPECT_FALSE(grayedEnabled);
    EXPECT_EQ(shownAt, QPoint(120, 140));
    EXPECT_EQ(parent, QtWindowBackend::WidgetOf(board.GetSafeHwnd()));
    EXPECT_EQ(ShownMenu(), nullptr) << "the menu is gone once the call returns";
    // The command is posted as in Win32 and reaches the board only when messages are pumped, which
    // is why it is checked afterwards.
    harness.PumpUntilIdle();
    EXPECT_EQ(board.commands, std::vector<WPARAM>{MAKEWPARAM(1002, 0)});
    // A step left over would mean that its expectations never ran.
    EXPECT_EQ(harness.PendingIdleSteps(), 0u);
}

TEST_F(QtMenusTest, ClosingTheMenuOrDestroyingItsOwnerPostsNothing) {
    Then([](QMenu& menu) { menu.close(); });
    // The call succeeds even though nothing is picked.
    ASSERT_TRUE(receivers.TrackPopupMenu(TPM_LEFTBUTTON, 120, 140, &board));
    EXPECT_EQ(frame.ticks, 1);

    // The owner goes while its menu is open: the menu goes with its widget.
    Then([this](QMenu&) { board.DestroyWindow(); });
    ASSERT_TRUE(receivers.TrackPopupMenu(TPM_LEFTBUTTON, 120, 140, &board));
    EXPECT_EQ(ShownMenu(), nullptr);
    // Pumping first gives a stray command the chance to arrive before the lists are checked for
    // being empty.
    harness.PumpUntilIdle();
    EXPECT_TRUE(board.commands.empty());
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_EQ(frame.ticks, 2);
}

} // namespace
