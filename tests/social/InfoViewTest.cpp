/*
 * Exercises the person list pane and the owner-drawn context menu by feeding message bodies to the
 * program and reading back what its models hold. List bodies are built from person records and
 * handed to Receive, and the checks then compare the table's rows with the player registry, two
 * stores that are filled and emptied by different rules. Picking a row carries the person on into
 * the chat input, which ties this pane to the chat pane. The skin and several globals are shared
 * state, so a test that alters the skin puts it back at its end. The menu test stands apart from
 * the table and needs no fixture.
 */
#include "TableFixture.h"

#include "app/SkinManager.h"
#include "platform/base/Gbk.h"
#include "social/GameMenu.h"

#include <tuple>

#include <gtest/gtest.h>

namespace {

// The message-building List below hides the fixture's accessor of the same name, which is why the
// list control is reached as TableFixture::List() throughout these tests.
class InfoPane : public TableFixture {
protected:
    // Records are laid back to back with no count in front, so a receiver can learn the number of
    // people from the body's length alone.
    Bytes List(std::initializer_list<NetPerson> people) {
        Bytes body;
        for (const NetPerson& person : people) {
            const Bytes record = PersonRecordBytes(person);
            body.insert(body.end(), record.begin(), record.end());
        }
        return body;
    }
    // Ids come back in row order, so comparing the result checks the order of the list as well as
    // who is in it.
    std::vector<std::uint32_t> RowIds() {
        std::vector<std::uint32_t> ids;
        for (const PersonRow& row : TableFixture::List().Table().Rows())
            ids.push_back(row.id);
        return ids;
    }
    const PersonListTable& Table() { return TableFixture::List().Table(); }
};

TEST_F(InfoPane, ColumnsColoursAndPicturesAfterCreation) {
    // The context menu 139 is loaded and its first pop-up made owner-drawn.
    EXPECT_NE(InfoView().GetListImp().ContextMenu().Popup(), nullptr);
    EXPECT_EQ(InfoView().GetListImp().ContextMenu().ItemSize().cx, 60);
    const auto& columns = Table().Columns();
    const char* titles[] = {"用户名",   "昵称",   "性别",   "会员",
                            "游戏积分", "胜局数", "负局数", "平局数"};
    ASSERT_EQ(columns.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(columns[i].title, titles[i]);
        EXPECT_EQ(columns[i].id, static_cast<int>(i));
    }
    EXPECT_EQ(InfoView().GetListImp().GetListControl()->Setting(), 5);
    EXPECT_GE(TableFixture::List().RefreshCount(), 1);
    EXPECT_EQ(frame.Receivers(), ExpectedReceivers());
    PersonListColumn column{"unchanged", 42};
    // The eight columns are numbered 0 to 7, so 8 and -1 are the nearest numbers outside. Both
    // give -1 and leave the id passed in at 42.
    EXPECT_EQ(CBaseGameinfoView::GetColumn(8, column), -1);
    EXPECT_EQ(CBaseGameinfoView::GetColumn(-1, column), -1);
    EXPECT_EQ(column.id, 42);
}

TEST_F(InfoPane, SkinColoursReplaceTheBuiltInOnesOnlyForKeysTheSkinHolds) {
    CSkinManager& skin = *GetSkin();
    // The skin object is shared by the process, so its values are copied here and tied back at the
    // end. The checks in between are EXPECT, which carry on after a mismatch, so the restoring
    // statement is still reached; an ASSERT added here could leave the altered skin to later
    // tests.
    const auto keep = std::make_tuple(skin.m_bConfigRead, skin.m_missingKeys, skin.m_crListBack,
                                      skin.m_crListSelfBack, skin.m_crListSelectBack,
                                      skin.m_crListText, skin.m_crListSelect);
    // Small distinct numbers show which skin member a table colour was taken from.
    skin.m_crListBack = 0x000001;
    skin.m_crListSelfBack = 0x000002;
    skin.m_crListSelectBack = 0x000005;
    skin.m_crListSelect = 0x000006;
    skin.m_crListText = 0x000007;
    const struct {
        const char* name;
        bool configRead;
        std::vector<std::string> missing;
        // Index 0 holds the expected colour 1. Colours 3 and 4 are the same in all three cases, as
        // the skin does not supply them. With two keys missing, colours 1 and 5 fall back to
        // 0x324746 and 0xEEC044 although the skin members hold 1 and 5.
        std::uint32_t colours[7];
    } cases[] = {
        {"no config.ini", false, {}, {0x324746, 0x0064FF, 0x0064FF, 0xFF6400, 0xEEC044, 0, 0}},
        {"every key", true, {}, {1, 2, 0x0064FF, 0xFF6400, 5, 6, 7}},
        {"two keys missing",
         true,
         {"listbackcolor", "listselectbkcolor"},
         {0x324746, 2, 0x0064FF, 0xFF6400, 0xEEC044, 6, 7}},
    };
    for (const auto& c : cases) {
        skin.m_bConfigRead = c.configRead;
        skin.m_missingKeys = c.missing;
        // Init runs again on the live list so that it takes its colours from the skin as just
        // altered.
        InfoView().GetListImp().Init();
        for (int which = 1; which <= 7; ++which)
            EXPECT_EQ(Table().Colour(which), c.colours[which - 1]) << c.name << " " << which;
    }
    std::tie(skin.m_bConfigRead, skin.m_missingKeys, skin.m_crListBack, skin.m_crListSelfBack,
             skin.m_crListSelectBack, skin.m_crListText, skin.m_crListSelect) = keep;
}

TEST_F(InfoPane, PersonListFillsTheRowsAndTheRegistry) {
    AddMe();
    // The numbers after the names are status, seat, watcher place, sex and head picture, and the
    // braces hold score, wins, losses and draws. Sex 0 is shown as 女 and 1 as 男.
    Receive(MSG_PERSON_LIST, List({{7, "a1", "甲", ROLE_PLAYER, 0, -1, 0, 3, {10, 1, 2, 3}},
                                   {20, "b2", "乙", ROLE_WATCHER, -1, 0, 1, 5, {20, 4, 5, 6}}}));
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{7, 20}));
    EXPECT_EQ(Table().Me(), 7u);
    const char* expected[2][8] = {{"a1", "甲", "女", "0", "10", "1", "2", "3"},
                                  {"b2", "乙", "男", "0", "20", "4", "5", "6"}};
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t column = 0; column < 8; ++column)
            EXPECT_EQ(Table().CellText(row, column), expected[row][column]) << row << column;
    EXPECT_EQ(Table().Rows()[1].headPicture, 5);
    ASSERT_NE(Players().FindById(20), nullptr);
    // The same message also reaches the registry, checked here through a value the table shows as
    // text.
    EXPECT_EQ(Players().FindById(20)->winnum, 4);

    // Listed again (a reconnect): rows replaced in place, one registry record each.
    Receive(MSG_PERSON_LIST, List({{20, "b2", "乙改", ROLE_WATCHER, -1, 0}}));
    // Listing 20 alone neither drops 7 nor moves any row: a person list updates the people it
    // names and does not replace the whole table.
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{7, 20}));
    EXPECT_EQ(Table().CellText(1, 1), "乙改");
    EXPECT_EQ(Players().Watchers().size(), 1u);

    // A length that is no multiple of 256 changes nothing.
    Bytes odd = List({{50, "e5", "戊", ROLE_WATCHER, -1, 1}});
    // 300 bytes hold one whole record of 256 and 44 bytes more. Person 50 stays unknown, so the
    // length is judged before any record is taken.
    odd.resize(300);
    Receive(MSG_PERSON_LIST, odd);
    EXPECT_EQ(RowIds().size(), 2u);
    EXPECT_EQ(Players().FindById(50), nullptr);
}

TEST_F(InfoPane, ListsOfManyPeopleAreReadWhole) {
    // 128 records make 32768 bytes, one more than a signed 16-bit length can hold, and 200 make
    // 51200. The second round reuses ids 1000 to 1127, so the counts end at 200 and not at 328.
    for (const std::size_t count : {128u, 200u}) {
        Bytes body;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = "w" + std::to_string(i);
            const Bytes record =
                PersonRecordBytes({static_cast<std::int32_t>(1000 + i), name.c_str(), name.c_str(),
                                   ROLE_WATCHER, -1, static_cast<std::int16_t>(i)});
            body.insert(body.end(), record.begin(), record.end());
        }
        Receive(MSG_PERSON_LIST, body);
        EXPECT_EQ(Table().Rows().size(), count);
        EXPECT_EQ(Players().Watchers().size(), count);
        EXPECT_EQ(Table().Rows().back().username, "w" + std::to_string(count - 1));
    }
}

TEST_F(InfoPane, RowsAreCopiesOfTheRecordsHandedOver) {
    PlayerRecord record;
    InitPersonRecord(record);
    record.id = 5;
    CopyName(record.username, "x5", 2);
    // Calling AddPerson directly lets the test keep the source record and change it afterwards; a
    // row that held a pointer would show the change.
    InfoView().GetListImp().AddPerson(&record);
    CopyName(record.username, "changed", 7);
    record.id = 6;
    ASSERT_EQ(Table().Rows().size(), 1u);
    EXPECT_EQ(Table().Rows()[0].id, 5u);
    EXPECT_EQ(Table().Rows()[0].username, "x5");
    // Names without their NUL within the field are read up to the field's end only.
    std::memset(record.username, 'A', sizeof record.username);
    std::memset(record.nickname, 'B', sizeof record.nickname);
    record.sex = 0;
    InfoView().GetListImp().AddPerson(&record);
    // The name fields are 34 bytes wide, so a completely filled one gives 34 characters and
    // reading stops there for want of a NUL.
    EXPECT_EQ(Table().Rows()[1].username, std::string(34, 'A'));
    EXPECT_EQ(Table().Rows()[1].nickname, std::string(34, 'B'));
}

TEST_F(InfoPane, PersonEnterAddsOneAndMarksTheUser) {
    AddMe();
    Receive(MSG_PERSON_ENTER, PersonRecordBytes({40, "n4", "丁", ROLE_WATCHER, -1, 1}));
    // The user is in the registry through AddMe but has no row: rows come from messages, not from
    // the registry.
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{40}));
    // The user's id is marked in the table even while no row carries it.
    EXPECT_EQ(Table().Me(), 7u);
    EXPECT_NE(Players().FindById(40), nullptr);
    // One byte less than a record, so the message is dropped and the row count stays at 1.
    Receive(MSG_PERSON_ENTER, Bytes(255, 0));
    EXPECT_EQ(RowIds().size(), 1u);
}

TEST_F(InfoPane, LeavesOfAWatcherAPlayerAndTheUser) {
    AddMe();
    Receive(MSG_PERSON_LIST, List({{7, "a1", "甲", ROLE_PLAYER, 0, -1},
                                   {20, "b2", "乙", ROLE_PLAYER, 1, -1},
                                   {30, "w3", "丙", ROLE_WATCHER, -1, 0}}));
    Receive(MSG_USER_LEAVE, UserLeave(99)); // nobody: nothing removed
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{7, 20, 30}));
    Receive(MSG_USER_LEAVE, UserLeave(30));
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{7, 20}));
    EXPECT_EQ(Players().FindById(30), nullptr);
    Receive(MSG_USER_LEAVE, UserLeave(20));
    EXPECT_EQ(RowIds(), (std::vector<std::uint32_t>{7}));
    EXPECT_NE(Players().FindById(20), nullptr); // a player stays in the registry
    // Another player's leaving takes his row away but does not touch the game state.
    EXPECT_EQ(GameState, 0);
    // The user's own leave is the one that moves the game state to 3. His row is the last by now,
    // so the list ends empty.
    Receive(MSG_USER_LEAVE, UserLeave(7));
    EXPECT_EQ(GameState, 3);
    EXPECT_TRUE(RowIds().empty());
}

TEST_F(InfoPane, ScoreRefreshesSeatsZeroAndOneOnly) {
    // Four seats allow a player on seat 2, whose untouched score is what this test is after.
    SeatCount = 4;
    AddMe();
    AddPerson(20, "b2", "乙", ROLE_PLAYER, 1, -1);
    AddPerson(22, "c3", "丙", ROLE_PLAYER, 2, -1);
    // The registry already knows the three, but the table needs the message: the loop below
    // dereferences the row that Find gives for each of them.
    Receive(MSG_PERSON_LIST, List({{7, "a1", "甲", ROLE_PLAYER, 0, -1},
                                   {20, "b2", "乙", ROLE_PLAYER, 1, -1},
                                   {22, "c3", "丙", ROLE_PLAYER, 2, -1}}));
    // Seven rows of four 32-bit values make 112 bytes, so the 111-byte body further down is one
    // byte short.
    std::int32_t values[7][4];
    // Row 3, seat 1 holds 302, for example. From the expected numbers, rows 2 to 5 carry score,
    // wins, losses and draws.
    for (int row = 0; row < 7; ++row)
        for (int seat = 0; seat < 4; ++seat)
            values[row][seat] = 100 * row + seat + 1; // distinct in every cell
    Receive(MSG_SCORE, ScoreBody(values));
    for (std::int16_t seat = 0; seat < 3; ++seat) {
        const PlayerRecord* player = Players().FindBySeat(seat);
        const std::size_t row = *Table().Find(player->id);
        if (seat < 2) {
            EXPECT_EQ(player->gamescore, 201 + seat);
            EXPECT_EQ(player->winnum, 301 + seat);
            EXPECT_EQ(player->losenum, 401 + seat);
            EXPECT_EQ(player->equalnum, 501 + seat);
            EXPECT_EQ(Table().CellText(row, 4), std::to_string(201 + seat));
            EXPECT_EQ(Table().CellText(row, 7), std::to_string(501 + seat));
        } else {
            // The body does hold 203 for seat 2, yet neither the registry nor the table takes it.
            EXPECT_EQ(player->gamescore, 0);
            EXPECT_EQ(Table().CellText(row, 4), "0");
        }
    }
    Receive(MSG_SCORE, Bytes(111, 0)); // short: nothing
    // Had the short body of zeros been read, the score would now be 0.
    EXPECT_EQ(Players().FindBySeat(0)->gamescore, 201);
}

TEST_F(InfoPane, PickingARowPutsTheFormOfAddressIntoTheChatInput) {
    AddMe();
    Receive(MSG_PERSON_LIST,
            List({{7, "a1", "甲", ROLE_PLAYER, 0, -1}, {20, "b2", "乙", ROLE_PLAYER, 1, -1}}));
    ASSERT_TRUE(TableFixture::List().DoubleClickRow(0));
    // The input is read after the waiting messages have been handled, so the pick has had its
    // whole effect.
    harness.PumpUntilIdle();
    EXPECT_EQ(Chat().Model().Input(), "甲[a1],");
    ASSERT_TRUE(TableFixture::List().DoubleClickRow(1));
    harness.PumpUntilIdle();
    // A second pick adds to the input and does not replace the first.
    EXPECT_EQ(Chat().Model().Input(), "甲[a1],乙[b2],");
    EXPECT_FALSE(TableFixture::List().DoubleClickRow(2));
}

} // namespace

namespace {

TEST(GameMenu, MakesEveryItemOwnerDrawnKeepingItsIdTextAndState) {
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    ASSERT_TRUE(popup.AppendMenu(MF_STRING, 11, "加为好友"));
    ASSERT_TRUE(popup.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(popup.AppendMenu(MF_STRING | MF_GRAYED, 12, "查看资料"));
    {
        // The inner scope ends the wrapper's life before the pop-up's, so the count after it shows
        // that destroying the wrapper leaves the menu intact.
        CGameMenu menu;
        ASSERT_TRUE(menu.MakeOwnerDraw(popup.GetSafeHmenu()));
        menu.SetItemSize(60, 20);
        // Zeroed first, so the 60 and 20 can come from MeasureItem alone.
        SIZE size{};
        menu.MeasureItem(size);
        EXPECT_EQ(size.cx, 60);
        EXPECT_EQ(size.cy, 20);
        // The separator is the exception: it keeps id 0 and does not get the owner-drawn bit.
        const struct {
            UINT position;
            UINT id;
            const char* text;
            UINT bits;
        } items[] = {{0, 11, "加为好友", MF_OWNERDRAW},
                     {1, 0, "", MF_SEPARATOR},
                     {2, 12, "查看资料", MF_OWNERDRAW | MF_GRAYED}};
        EXPECT_EQ(menu.Popup(), popup.GetSafeHmenu());
        for (const auto& item : items) {
            EXPECT_EQ(popup.GetMenuItemID(static_cast<int>(item.position)), item.id);
            // Other state bits are masked off, so the comparison covers just the three that matter
            // here.
            EXPECT_EQ(popup.GetMenuState(item.position, MF_BYPOSITION) &
                          (MF_OWNERDRAW | MF_SEPARATOR | MF_GRAYED),
                      item.bits);
            char text[32] = {};
            // Text must still be readable by position after the change to owner-drawn, since a
            // caller may ask the menu for it.
            popup.GetMenuString(item.position, text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, item.text);
        }
        EXPECT_FALSE(menu.MakeOwnerDraw(popup.GetSafeHmenu())); // it has its pop-up
        CGameMenu other;
        EXPECT_FALSE(other.MakeOwnerDraw(nullptr));
    }
    // The menu it converted still belongs to its owner.
    EXPECT_EQ(popup.GetMenuItemCount(), 3u);
}

} // namespace
