/*
 * Checks the picker's layout arithmetic without opening a window: how many cells fit a client
 * area, where a cell lies, which items a page holds and what request a pick produces. The layout
 * and paging cases set up a grid by value and hand it to free functions, so the expected numbers
 * can be worked out by hand. The serial source is shared by the whole process; the case that
 * replaces it puts the default back before it draws real serials.
 */
#include "social/ActionBoardGrid.h"

#include "social/ActionManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ActionBoardGrid, RowsAndColumnsFollowTheClientAndNeverFallBelowOne) {
    const struct {
        int width, height;
        int columns, rows, gridWidth, gridHeight;
    } cases[] = {
        {400, 300, 7, 4, 388, 219}, // (400-2)/55, (300-3-30-27)/54
        {56, 300, 1, 4, 58, 219},   // exactly one column
        {50, 50, 1, 1, 58, 57},     // too small for one cell: still one of each
        {0, 0, 1, 1, 58, 57},
    };
    for (const auto& c : cases) {
        ActionBoardGrid grid;
        // A 40 x 40 cell advances 55 pixels across and 54 down, so seven columns and four rows
        // give 7 * 55 + 3 = 388 by 4 * 54 + 3 = 219.
        grid.Init(c.width, c.height, 40, 40, 3, 3, 27, 30);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_EQ(grid.rows, c.rows) << c.height;
        EXPECT_EQ(grid.gridWidth, c.gridWidth) << c.width;
        EXPECT_EQ(grid.gridHeight, c.gridHeight) << c.height;
    }
    ActionBoardGrid grid;
    grid.Init(400, 300, 48, 36, 5, 2, 27, 30);
    EXPECT_EQ(grid.columns, 398 / 63);
    EXPECT_EQ(grid.rows, (300 - 2 - 30 - 27) / 50);
    EXPECT_EQ(grid.leftMargin, 5);
    // A width of 99 is refused and must leave the old layout untouched; 700 x 500 is taken and
    // gives 11 columns and 8 rows.
    EXPECT_FALSE(grid.Resize(99, 500, 27, 30));
    EXPECT_EQ(grid.columns, 398 / 63);
    EXPECT_TRUE(grid.Resize(700, 500, 27, 30));
    EXPECT_EQ(grid.columns, 698 / 63);
    EXPECT_EQ(grid.rows, (500 - 2 - 30 - 27) / 50);
}

TEST(ActionBoardGrid, CellsRunAlongRowsFromTheHalfGap) {
    ActionBoardGrid grid;
    grid.Init(4 * 55 + 2, 2 * 54 + 60, 40, 40, 3, 3, 27, 30);
    ASSERT_EQ(grid.columns, 4);
    ASSERT_EQ(grid.rows, 2);
    // Left 10 is the margin of 3 plus half the 15-pixel gap, rounded down to 7. Index 4 wraps to
    // the second row at 3 + 54 = 57.
    EXPECT_EQ(grid.CellOf(0), CRect(10, 3, 50, 43));
    EXPECT_EQ(grid.CellOf(3), CRect(175, 3, 215, 43));
    EXPECT_EQ(grid.CellOf(4), CRect(10, 57, 50, 97));
}

std::vector<ActionItem> Items(int count, int aimedEvery = 0) {
    std::vector<ActionItem> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[i].id = i + 1;
        // Testing aimedEvery first keeps the default of 0 away from the modulo.
        items[i].showType = aimedEvery && (i % aimedEvery == 0) ? 1 : 0;
    }
    return items;
}

TEST(ActionBoardGrid, PagesCountEveryItemAndShowTheTargetsOnes) {
    ActionBoardGrid grid;
    grid.Init(4 * 55 + 2, 2 * 54 + 60, 40, 40, 3, 3, 27, 30); // 4 x 2
    EXPECT_EQ(PageCount(12, grid), 2);
    EXPECT_EQ(PageCount(16, grid), 2);
    EXPECT_EQ(PageCount(17, grid), 3);
    EXPECT_EQ(PageCount(0, grid), 0);

    const auto ids = [](const std::vector<ActionItem>& items, const std::vector<std::size_t>& at) {
        std::vector<int> out;
        for (std::size_t i : at)
            out.push_back(items[i].id);
        return out;
    };
    std::vector<ActionItem> items = Items(12);
    // Pages are numbered from 1, so page 2 of this eight-cell grid skips eight items.
    EXPECT_EQ(ids(items, ItemsOnPage(items, 0, 0, 7, 2, grid)), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_TRUE(ItemsOnPage(items, 1, 0, 7, 1, grid).empty()) << "another type";
    EXPECT_TRUE(ItemsOnPage(items, 0, 0, 7, 3, grid).empty());

    items = Items(6, 2); // ids 1, 3, 5 aimed at another player
    const struct {
        std::uint32_t target;
        std::vector<int> shown;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6}}, // everyone: all
        {7, {2, 4, 6}},          // the user himself: not aimed at another
        {8, {1, 3, 5}},          // another player: only aimed ones
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(items, ItemsOnPage(items, 0, c.target, 7, 1, grid)), c.shown) << c.target;
}

TEST(ActionBoardGrid, PickedRequestCarriesAFifteenBitSerialAndNoText) {
    ActionItem item;
    item.category = 3;
    item.id = 44;
    // A source value of -1 has all sixteen bits set; dropping the sign bit leaves 0x7FFF.
    SetActionSerialSource([] { return static_cast<std::int16_t>(-1); });
    const ActionRequest request = PickerRequest(item, 7, 9);
    SetActionSerialSource({});
    EXPECT_EQ(request.serial, 0x7FFF);
    EXPECT_EQ(request.category, 3);
    EXPECT_EQ(request.actionId, 44);
    EXPECT_EQ(request.senderId, 7);
    EXPECT_EQ(request.receiverId, 9);
    EXPECT_EQ(request.textLength, 0);
    EXPECT_EQ(request.zero12, 0);
    EXPECT_EQ(request.zero24, 0);
    EXPECT_EQ(request.text[0], '\0');
    bool sawHighBitRange = false;
    for (int i = 0; i < 2000; ++i) {
        const std::int16_t serial = NextActionSerial();
        ASSERT_GE(serial, 0);
        sawHighBitRange = sawHighBitRange || serial >= 16384;
    }
    EXPECT_TRUE(sawHighBitRange) << "the whole 15-bit range is used";
}

} // namespace
