// Menus built from registered data and by the game's calls, and pop-ups answered by the scripted
// double on the headless backend.
#include "platform/ui/Menu.h"
#include "platform/base/Rect.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/testing/ScriptedMenus.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A bar of two pop-ups, the first holding a separator and a sub-menu of its own.
const MenuTemplate kFixture{
    7,
    {{0, "文件", {{10, "打开", {}}, {0, nullptr, {}}, {0, "最近", {{11, "旧局", {}}}}}},
     {0, "帮助", {{20, "关于", {}}}}}};

// The fixture menu has id 7. Tests load it through the registered source, so LoadMenu runs its
// real path without a resource file.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Any other id yields null, which is how the test of a missing menu makes LoadMenu(8)
        // fail.
        SetMenuTemplateSource([](UINT id) { return id == kFixture.id ? &kFixture : nullptr; });
    }
    // The source is set for the whole process, so it is removed again to keep it from reaching
    // tests of other fixtures.
    void TearDown() override { SetMenuTemplateSource(nullptr); }

    // The flags decide whether the number is a position or a command id. The returned length is
    // ignored, as GetMenuString leaves a terminated text; texts here are far below 64 bytes.
    static std::string Text(const CMenu& menu, UINT idOrPosition, UINT flags) {
        char buffer[64];
        menu.GetMenuString(idOrPosition, buffer, sizeof buffer, flags);
        return buffer;
    }
};

TEST_F(MenuTest, ARegisteredMenuLoadsWithItsSubMenusAndAMissingOneIsReported) {
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(7));
    ASSERT_EQ(bar.GetMenuItemCount(), 2u);
    EXPECT_EQ(bar.GetMenuItemID(0), UINT(-1)) << "a pop-up has no command";
    // For a pop-up item the item count sits above the low byte: three items give 0x300, and
    // MF_POPUP adds its own bit.
    EXPECT_EQ(bar.GetMenuState(0, MF_BYPOSITION), (3u << 8) | MF_POPUP);
    EXPECT_EQ(Text(bar, 1, MF_BYPOSITION), "帮助");
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(bar.GetSubMenu(0), file) << "the same object for the menu's life";
    EXPECT_EQ(file->GetMenuItemID(0), 10u);
    EXPECT_EQ(file->GetMenuItemID(1), 0u);
    EXPECT_EQ(file->GetMenuState(1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(bar.GetSubMenu(0)->GetSubMenu(0), nullptr) << "a command opens nothing";
    ASSERT_NE(file->GetSubMenu(2), nullptr);
    EXPECT_EQ(Text(*file->GetSubMenu(2), 0, MF_BYPOSITION), "旧局");
    EXPECT_EQ(Text(bar, 11, MF_BYCOMMAND), "旧局") << "a command is found in the sub-menus";
    // The failure value has every bit set, so a caller must compare with it before testing single
    // flags, which would all seem to be on.
    EXPECT_EQ(bar.GetMenuState(99, MF_BYCOMMAND), UINT(-1));
    EXPECT_FALSE(bar.LoadMenu(7)) << "the object holds a menu already";

    // The recorder is made before the failing load, so it catches the trace line; the comparison
    // with a whole vector also shows that nothing else was traced.
    CRecordingDebugOutput output;
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(8));
    EXPECT_EQ(missing.GetSafeHmenu(), nullptr);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"LoadMenu: no menu resource 8"});
}

TEST_F(MenuTest, DestroyingAMenuTakesItsSubMenusAndLeavesAttachedObjectsEmpty) {
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(7));
    // The handles are taken while the bar is alive, because the sub-menu objects they are read
    // from go with it.
    const HMENU file = bar.GetSubMenu(0)->GetSafeHmenu();
    const HMENU recent = bar.GetSubMenu(0)->GetSubMenu(2)->GetSafeHmenu();
    CMenu attached;
    ASSERT_TRUE(attached.Attach(file));
    // From here the handle leads to this object and no longer to the one GetSubMenu handed out.
    EXPECT_EQ(CMenu::FromHandle(file), &attached);
    EXPECT_FALSE(CMenu().Attach(file)) << "one object is attached at a time";
    EXPECT_TRUE(bar.DestroyMenu());
    EXPECT_EQ(bar.GetSafeHmenu(), nullptr);
    // The lookups give null for the direct sub-menu and for the one nested in it, so the
    // destruction went down through both levels.
    EXPECT_EQ(CMenu::FromHandle(file), nullptr);
    EXPECT_EQ(CMenu::FromHandle(recent), nullptr);
    EXPECT_EQ(attached.GetSafeHmenu(), nullptr);
    // An object without a menu reports UINT(-1) and not 0, which keeps it apart from a menu that
    // is merely empty.
    EXPECT_EQ(attached.GetMenuItemCount(), UINT(-1));
    EXPECT_FALSE(bar.DestroyMenu());

    // A sub-menu destroyed first leaves its pop-up item empty, and the bar goes later.
    CMenu again;
    ASSERT_TRUE(again.LoadMenu(7));
    {
        // Leaving this block destroys the sub-menu: the CMenu destructor takes along the menu it
        // is attached to.
        CMenu first;
        ASSERT_TRUE(first.Attach(again.GetSubMenu(0)->GetSafeHmenu()));
    }
    EXPECT_EQ(again.GetSubMenu(0), nullptr);
    // The item itself stays in the bar. Its state is MF_POPUP with a count of 0 above it, where it
    // was three items before.
    EXPECT_EQ(again.GetMenuState(0, MF_BYPOSITION), MF_POPUP);
    EXPECT_TRUE(again.DestroyMenu());
}

TEST_F(MenuTest, AppendedItemsMadeOwnerDrawnKeepTheirIdTextAndState) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The object already holds a menu, so a second creation is refused and the first menu is kept.
    EXPECT_FALSE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1000, "大家"));
    ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, 1001, "甲"));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_CHECKED, 1002, "乙"));
    CMenu other;
    ASSERT_TRUE(other.CreatePopupMenu());
    // Neither a pop-up nor an owner-drawn item can be appended. Both calls leave the menu at its
    // four items, as the count checked below shows.
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(other.GetSafeHmenu()), "x"));
    EXPECT_FALSE(menu.AppendMenu(MF_OWNERDRAW, 1003, nullptr));

    // Every item not yet owner-drawn becomes owner-drawn, as the player list's menu is made.
    static char itemData;
    for (UINT position = 0; position < menu.GetMenuItemCount(); ++position) {
        // The old state is OR-ed back in below because ModifyMenu replaces the whole state;
        // without it the grayed, checked and separator flags would be lost.
        const UINT state = menu.GetMenuState(position, MF_BYPOSITION);
        if ((state & MF_OWNERDRAW) == 0) {
            // The id is passed again for the same reason: ModifyMenu sets it anew, as the change
            // from 1002 to 1004 further down shows.
            ASSERT_TRUE(menu.ModifyMenu(position, MF_BYPOSITION | MF_OWNERDRAW | state,
                                        menu.GetMenuItemID(static_cast<int>(position)), &itemData));
        }
    }
    const struct {
        UINT id;
        UINT state;
        const char* text;
    } expected[] = {
        {1000, MF_OWNERDRAW, "大家"},
        {0, MF_OWNERDRAW | MF_SEPARATOR, ""},
        {1001, MF_OWNERDRAW | MF_GRAYED, "甲"},
        {1002, MF_OWNERDRAW | MF_CHECKED, "乙"},
    };
    ASSERT_EQ(menu.GetMenuItemCount(), std::size(expected));
    for (UINT position = 0; position < std::size(expected); ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(position)), expected[position].id);
        EXPECT_EQ(menu.GetMenuState(position, MF_BYPOSITION), expected[position].state);
        EXPECT_EQ(Text(menu, position, MF_BYPOSITION), expected[position].text);
    }
    EXPECT_EQ(menu.GetMenuState(1002, MF_BYCOMMAND), MF_OWNERDRAW | MF_CHECKED);

    // Only MF_STRING is given, so both the owner-drawn and the checked flag go, and the text comes
    // from the argument again.
    ASSERT_TRUE(menu.ModifyMenu(1002, MF_BYCOMMAND | MF_STRING, 1004, "丙"));
    EXPECT_EQ(menu.GetMenuItemID(3), 1004u);
    EXPECT_EQ(Text(menu, 3, MF_BYPOSITION), "丙");
    EXPECT_EQ(menu.GetMenuState(3, MF_BYPOSITION), MF_STRING);
    EXPECT_FALSE(menu.ModifyMenu(9, MF_BYPOSITION | MF_STRING, 1, "x"));
    EXPECT_EQ(menu.GetMenuItemID(9), UINT(-1));
    EXPECT_EQ(menu.GetMenuItemID(-1), UINT(-1));

    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(7));
    EXPECT_FALSE(bar.ModifyMenu(0, MF_BYPOSITION | MF_OWNERDRAW, 0, nullptr))
        << "a pop-up item stays what it is";
}

TEST_F(MenuTest, ATextIsCutWithoutSplittingACharacterAndAlwaysTerminated) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1, "大家a"));
    // The text has 5 bytes, 2 + 2 + 1. With size 4, three bytes remain beside the terminator: 大
    // fits, 家 would be cut in half, so 2 are copied. With size 2 not even the first character
    // fits.
    const struct {
        int size;
        int copied;
        const char* text;
    } cases[] = {{6, 5, "大家a"}, {5, 4, "大家"}, {4, 2, "大"}, {2, 0, ""}, {1, 0, ""}};
    for (const auto& c : cases) {
        // The filler makes a missing terminator show up in the string comparison, even where
        // nothing is copied.
        char buffer[8] = "#######";
        EXPECT_EQ(menu.GetMenuString(0, buffer, c.size, MF_BYPOSITION), c.copied) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    EXPECT_EQ(menu.GetMenuString(0, nullptr, 0, MF_BYPOSITION), 5) << "the length, asked";
}

// An owner that records the commands it receives.
class Owner : public CWnd {
public:
    std::vector<WPARAM> commands;

protected:
    // A zero lParam marks a command that comes from a menu and not from a control. Returning TRUE
    // ends its handling here.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        EXPECT_EQ(lParam, 0);
        commands.push_back(wParam);
        return TRUE;
    }
};

class PopupMenuTest : public MenuTest {
protected:
    // The harness is declared first, so it is built before the windows and menus and outlives
    // them.
    HeadlessWindowHarness harness;
    CWinApp app;
    // The double answers a pop-up with the scripted choice and keeps a record of the request, so
    // no test waits for a user.
    CScriptedMenus menus;
    Owner owner;
    CMenu receivers;

    void SetUp() override {
        // This override replaces the base's SetUp, so the call is needed for LoadMenu(7) to find
        // the fixture.
        MenuTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                   nullptr, 0));
        ASSERT_TRUE(receivers.CreatePopupMenu());
        receivers.AppendMenu(MF_STRING, 1000, "大家");
        receivers.AppendMenu(MF_SEPARATOR);
        receivers.AppendMenu(MF_STRING | MF_GRAYED, 1001, "甲");
        receivers.AppendMenu(MF_STRING, 1002, "乙");
    }
};

TEST_F(PopupMenuTest, APickIsPostedToTheOwnerAndTheMenuIsRecordedAsShown) {
    // The choice must be scripted before the menu is tracked, because it is consumed inside that
    // call: the command is already queued when the call returns.
    menus.Script({1002});
    ASSERT_TRUE(
        receivers.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, 40, 60, &owner));
    EXPECT_TRUE(owner.commands.empty()) << "posted, not sent";
    EXPECT_EQ(PendingPostedMessages(), 1u);
    harness.PumpUntilIdle();
    // The low word is the command id and the high word is 0, as for any menu command.
    EXPECT_EQ(owner.commands, std::vector<WPARAM>{MAKEWPARAM(1002, 0)});

    ASSERT_EQ(menus.Shown().size(), 1u);
    const PopupMenuRequest& shown = menus.Shown()[0];
    EXPECT_EQ(shown.owner, owner.GetSafeHwnd());
    EXPECT_EQ(shown.position.x, 40);
    EXPECT_EQ(shown.position.y, 60);
    // The two alignment flags add no bits, so what is recorded equals the button flag alone.
    EXPECT_EQ(shown.flags, TPM_LEFTBUTTON);
    const struct {
        UINT id;
        UINT flags;
        const char* text;
    } expected[] = {{1000, MF_STRING, "大家"},
                    {0, MF_SEPARATOR, ""},
                    {1001, MF_GRAYED, "甲"},
                    {1002, MF_STRING, "乙"}};
    ASSERT_EQ(shown.items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(shown.items[i].id, expected[i].id) << i;
        EXPECT_EQ(shown.items[i].flags, expected[i].flags) << i;
        EXPECT_EQ(shown.items[i].text, expected[i].text) << i;
    }

    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(7));
    // Command 11 is not in the tracked pop-up itself but one level down, so the choice has to be
    // looked up through the nested menus.
    menus.Script({11});
    ASSERT_TRUE(bar.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &owner));
    harness.PumpUntilIdle();
    EXPECT_EQ(owner.commands.back(), MAKEWPARAM(11, 0)) << "a command of a sub-menu";
    ASSERT_EQ(menus.Shown().back().items.size(), 3u);
    EXPECT_EQ(menus.Shown().back().items[2].popup.at(0).text, "旧局");
}

TEST_F(PopupMenuTest, ADismissalOrWhatCannotBeChosenPostsNothing) {
    // TrackPopupMenu returns TRUE in all three cases: the result says that the menu was shown, not
    // that something was picked. A caller learns of a pick only from the posted command.
    const struct {
        const char* what;
        UINT choice;
    } cases[] = {
        {"dismissed", CScriptedMenus::Dismiss}, {"a grayed item", 1001}, {"no such item", 1005}};
    for (const auto& c : cases) {
        menus.Script({c.choice});
        EXPECT_TRUE(receivers.TrackPopupMenu(TPM_LEFTBUTTON, 40, 60, &owner)) << c.what;
        // The queue is checked within the loop, so a stray message is reported with the case that
        // posted it.
        EXPECT_EQ(PendingPostedMessages(), 0u) << c.what;
    }
    harness.PumpUntilIdle();
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(menus.Shown().size(), std::size(cases));

    EXPECT_FALSE(receivers.TrackPopupMenu(TPM_LEFTBUTTON, 0, 0, nullptr));
    // The temporary object holds no menu. Like the call without an owner, this fails before the
    // double is asked, so the count of shown menus stays at three.
    EXPECT_FALSE(CMenu().TrackPopupMenu(TPM_LEFTBUTTON, 0, 0, &owner));
    EXPECT_EQ(menus.Shown().size(), std::size(cases)) << "nothing shown without menu or owner";
}

} // namespace
