// The list view control on the headless backend: the table its double keeps is what the user
// would read. Literals are GBK (the game's texts).

#include "platform/ui/ListCtrl.h"
#include "platform/gdi/Font.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ListCtrlTest : public ::testing::Test {
protected:
    // A fatal assertion here ends SetUp and keeps the test body from running, so the tests can
    // rely on the parent window being there.
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 400, 300), nullptr, 0));
    }
    void MakeList(CListCtrl& list, DWORD style = LVS_REPORT | WS_BORDER) {
        // The outer size is 266 by 78 (278 - 12 and 118 - 40); the border test derives its client
        // widths from this 266.
        ASSERT_TRUE(
            list.Create(style | WS_VISIBLE | WS_TABSTOP, CRect(12, 40, 278, 118), &parent, 1012));
        // Pumping lets the messages left by the creation run before a test looks at the double.
        harness.PumpUntilIdle();
    }
    // Call it after MakeList: the reference it returns needs a control that the backend already
    // hosts for this window.
    HeadlessBackend::ListView& Double(const CListCtrl& list) {
        HeadlessBackend::ListView* hosted = harness.Backend().HostedListView(list.GetSafeHwnd());
        EXPECT_NE(hosted, nullptr);
        return *hosted;
    }
    std::vector<std::string> Titles(const CListCtrl& list) {
        std::vector<std::string> titles;
        for (const ListViewTable::Column& column : Double(list).Table().Columns()) {
            titles.push_back(column.title);
        }
        return titles;
    }
    // Reads the cells from the double's table and not through GetItemText, so the writing calls
    // are checked independently of the control's own reading call.
    Rows Shown(const CListCtrl& list) {
        const ListViewTable& table = Double(list).Table();
        Rows rows;
        for (int item = 0; item < table.ItemCount(); ++item) {
            std::vector<std::string> row;
            // With no columns the count is 0, yet sub-item 0 still holds the row's text, so at
            // least one cell is read per row.
            for (int sub = 0; sub < std::max(1, table.ColumnCount()); ++sub) {
                row.push_back(table.ItemText(item, sub));
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Members are destroyed in reverse order, so the parent window goes first and the backend it
    // lives on goes last.
    HeadlessWindowHarness harness;
    CWnd parent;
};

TEST_F(ListCtrlTest, ColumnsAndRowsGoWhereTheControlPutsThemAndCellsOutsideAreRefused) {
    CListCtrl list;
    MakeList(list);
    // Past the end appends; a negative position is refused and leaves the table alone.
    EXPECT_EQ(list.InsertColumn(0, "总分", LVCFMT_LEFT, 44), 0);
    // Inserting at 0 again pushes the column already there to position 1, which makes the final
    // order differ from the order of the calls.
    EXPECT_EQ(list.InsertColumn(0, "名字", LVCFMT_LEFT, 44), 0);
    // Two columns exist, so position 9 is brought back to 2 and the return value tells the caller
    // where the column really went.
    EXPECT_EQ(list.InsertColumn(9, "总负", LVCFMT_RIGHT, 50), 2);
    EXPECT_EQ(list.InsertColumn(-1, "x"), -1);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"名字", "总分", "总负"}));
    EXPECT_EQ(Double(list).Table().Columns()[2].format, LVCFMT_RIGHT);
    EXPECT_EQ(Double(list).Table().Columns()[2].width, 50);

    EXPECT_EQ(list.InsertItem(0, "乙"), 0);
    EXPECT_EQ(list.InsertItem(0, "甲"), 0);
    // Position 7 lands at 2 behind the two rows present. The next insertion at 2 then goes before
    // this row, giving 甲, 乙, 丙, 丁.
    EXPECT_EQ(list.InsertItem(7, "丁"), 2);
    EXPECT_EQ(list.InsertItem(2, "丙"), 2);
    EXPECT_EQ(list.InsertItem(-1, "x"), -1);
    EXPECT_EQ(list.GetItemCount(), 4);

    struct Cell {
        int item;
        int subItem;
        const char* text;
        BOOL accepted;
    };
    // The table is 4 rows by 3 columns here. The accepted cells include the last row and the last
    // column; the refused ones lie just outside each limit: row 4, row -1, column 3 and column -1.
    const Cell cells[] = {
        {0, 1, "-12", TRUE}, {3, 2, "7", TRUE},  {2, 0, "丙丙", TRUE}, {4, 0, "x", FALSE},
        {-1, 0, "x", FALSE}, {0, 3, "x", FALSE}, {0, -1, "x", FALSE},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.item << "," << cell.subItem);
        EXPECT_EQ(list.SetItemText(cell.item, cell.subItem, cell.text), cell.accepted);
    }
    EXPECT_EQ(Shown(list),
              (Rows{{"甲", "-12", ""}, {"乙", "", ""}, {"丙丙", "", ""}, {"丁", "", "7"}}));

    // A column inserted between others opens an empty cell in every row; the texts move along.
    EXPECT_EQ(list.InsertColumn(1, "本局分"), 1);
    // No width was given in this call, so the column takes the layer's default.
    EXPECT_EQ(Double(list).Table().Columns()[1].width, defaultListColumnWidth);
    EXPECT_EQ(Shown(list)[0], (std::vector<std::string>{"甲", "", "-12", ""}));
    char buffer[8];
    // The text written to column 1 is now read from column 2. The result 3 is the length of "-12"
    // without its terminator.
    EXPECT_EQ(list.GetItemText(0, 2, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "-12");
    // The buffer still holds "-12" from the read before, so this also proves that a failed read
    // empties it instead of leaving old text behind.
    EXPECT_EQ(list.GetItemText(9, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ListCtrlTest, RowsMadeBeforeAnyColumnKeepTheirTextInTheFirstColumn) {
    CListCtrl list;
    MakeList(list);
    EXPECT_EQ(list.InsertItem(0, "甲"), 0);
    // Without columns a row has sub-item 0 only, so writing to sub-item 1 is refused.
    EXPECT_EQ(list.SetItemText(0, 1, "x"), FALSE);
    // The first column adopts the text the row already has, whereas a column inserted later opens
    // an empty cell, as the next call shows.
    EXPECT_EQ(list.InsertColumn(0, "名字"), 0);
    EXPECT_EQ(list.InsertColumn(1, "总分"), 1);
    EXPECT_EQ(Shown(list), (Rows{{"甲", ""}}));
}

TEST_F(ListCtrlTest, TextsAreKeptWholeAndReadBackCutAtACharacterAndTerminated) {
    CListCtrl list;
    MakeList(list);
    list.InsertColumn(0, "名字");
    // 600 letters and two double-byte characters make 604 bytes, enough to reveal a fixed-size
    // text store.
    const std::string longName = std::string(600, 'a') + "中文";
    const std::string broken = "a\xD6"; // a lead byte with nothing after it
    list.InsertItem(0, longName.c_str());
    list.InsertItem(1, broken.c_str());
    // A null text is stored as an empty one, and the row is still made.
    list.InsertItem(2, nullptr);
    EXPECT_EQ(Shown(list), (Rows{{longName}, {broken}, {""}}));

    struct Read {
        int item;
        int length;
        const char* expected;
    };
    const Read reads[] = {
        {0, 4, "aaa"},   // three bytes and the terminator
        {1, 8, "a\xD6"}, // what was set, as it was set
        {2, 8, ""},
    };
    for (const Read& read : reads) {
        char buffer[16];
        // The filler makes a write past the given length visible: with a length of 4, bytes 0 to 3
        // may change and buffer[4] must still be '#'.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(list.GetItemText(read.item, 0, buffer, read.length),
                  static_cast<int>(std::string(read.expected).size()));
        EXPECT_STREQ(buffer, read.expected);
        EXPECT_EQ(buffer[read.length], '#') << "nothing written past the buffer";
    }
    // Never half a character: "中" does not fit in the two bytes left after "a".
    list.SetItemText(0, 0, "a中文");
    char buffer[3];
    EXPECT_EQ(list.GetItemText(0, 0, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "a");
    // A null buffer gives 0 even though a length is passed, so here the call cannot be used to ask
    // for the text's size.
    EXPECT_EQ(list.GetItemText(0, 0, nullptr, 8), 0);
}

TEST_F(ListCtrlTest, FontAndBorderReachTheControlAndTheBorderIsOutsideTheClientArea) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体"));
    struct Case {
        DWORD style;
        bool border;
        int clientWidth;
    };
    // The control is 266 wide; a border takes one pixel on each side, which leaves 264 for the
    // client area.
    for (const Case c : {Case{LVS_REPORT | WS_BORDER, true, 264}, Case{LVS_REPORT, false, 266}}) {
        CListCtrl list;
        MakeList(list, c.style);
        list.SetFont(&font);
        EXPECT_EQ(list.GetFont(), &font);
        // The double gets the face, height, width and weight that were passed to CreateFont.
        EXPECT_EQ(Double(list).Font(), (HostedListFont{"宋体", 12, 6, 500}));
        EXPECT_EQ(Double(list).Border(), c.border);
        CRect client;
        list.GetClientRect(&client);
        EXPECT_EQ(client.Width(), c.clientWidth);
        // The control covers the client area (top-level window coordinates).
        const RECT shown = harness.Backend().HostedRecordOf(list.GetSafeHwnd())->rect;
        EXPECT_EQ(shown.right - shown.left, c.clientWidth);
        EXPECT_EQ(shown.left, 12 + (c.border ? 1 : 0));
        list.DestroyWindow();
    }
}

} // namespace
