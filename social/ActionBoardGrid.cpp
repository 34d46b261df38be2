/*
 * Fits a paged grid of equal cells into a client area and turns a chosen item into a request. Init
 * or Resize must have set rows and columns first; PageCount, ItemsOnPage and CellOf then read the
 * same numbers, so a position in the vector from ItemsOnPage is the index CellOf takes. Requests
 * draw their serials from one source shared by the whole process.
 */
#include "social/ActionBoardGrid.h"

#include "social/ActionManager.h"

#include <random>

namespace {

std::int16_t AtLeastOne(int value) {
    return static_cast<std::int16_t>(value < 1 ? 1 : value);
}

// Only whole steps of cell plus gap count. With the default step of 40 + 15, a width of 400 gives
// (400 - 2) / 55 = 7 columns and a gridWidth of 7 * 55 + 3 = 388. A step of 0 or less gives one
// column or row instead of a division by zero.
void Fit(ActionBoardGrid& grid, int width, int height, int topBand, int bottomBand) {
    const int stepX = grid.cellWidth + grid.horizontalGap;
    const int stepY = grid.cellHeight + grid.verticalGap;
    grid.columns = AtLeastOne(stepX > 0 ? (width - 2) / stepX : 1);
    grid.rows =
        AtLeastOne(stepY > 0 ? (height - grid.topMargin - bottomBand - topBand) / stepY : 1);
    grid.gridWidth = stepX * grid.columns + grid.leftMargin;
    grid.gridHeight = stepY * grid.rows + grid.topMargin;
}

SerialSource g_source;

// The 15-bit linear congruential generator of the Windows C library, seeded once per process.
std::int16_t BuiltInSerial() {
    static std::uint32_t state = std::random_device{}();
    state = state * 214013u + 2531011u;
    // The shift binds before the mask, so bits 16 to 30 of the state are used; the low bits of
    // such a generator repeat quickly.
    return static_cast<std::int16_t>(state >> 16 & 0x7FFF);
}

} // namespace

void ActionBoardGrid::Init(int clientWidth, int clientHeight, int cellW, int cellH, int offsetX,
                           int offsetY, int topBand, int bottomBand) {
    *this = ActionBoardGrid{};
    cellWidth = static_cast<std::int16_t>(cellW);
    cellHeight = static_cast<std::int16_t>(cellH);
    leftMargin = offsetX;
    topMargin = offsetY;
    // Fit reads the cell size and margins, so they must be set before it runs.
    Fit(*this, clientWidth, clientHeight, topBand, bottomBand);
}

bool ActionBoardGrid::Resize(int clientWidth, int clientHeight, int topBand, int bottomBand) {
    if (clientWidth < 100 || clientHeight < 100)
        return false;
    Fit(*this, clientWidth, clientHeight, topBand, bottomBand);
    return true;
}

// Half the horizontal gap stands before the first column. With the defaults and 7 columns, index 8
// is column 1, row 1: left 3 + 7 + 55 = 65, top 3 + 54 = 57.
CRect ActionBoardGrid::CellOf(int indexOnPage) const {
    const int column = indexOnPage % columns;
    const int row = indexOnPage / columns;
    const int left = leftMargin + horizontalGap / 2 + column * (cellWidth + horizontalGap);
    const int top = topMargin + row * (cellHeight + verticalGap);
    return CRect(left, top, left + cellWidth, top + cellHeight);
}

int PageCount(int items, const ActionBoardGrid& grid) {
    const int perPage = AtLeastOne(grid.rows) * AtLeastOne(grid.columns);
    return items / perPage + (items % perPage != 0 ? 1 : 0);
}

bool ShowsItemFor(const ActionItem& item, std::uint32_t target, std::uint32_t myselfId) {
    if (target == 0)
        return true;
    if (target == myselfId)
        return item.showType != 1;
    return item.showType == 1;
}

std::vector<std::size_t> ItemsOnPage(const std::vector<ActionItem>& items, int category,
                                     std::uint32_t target, std::uint32_t myselfId, int page,
                                     const ActionBoardGrid& grid) {
    std::vector<std::size_t> shown;
    // The wide type keeps page * perPage from overflowing an int.
    const long long perPage = grid.PerPage();
    long long n = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].category != category || !ShowsItemFor(items[i], target, myselfId))
            continue;
        ++n;
        // n counts the matching items from 1: with 14 cells, page 2 takes items 15 to 28, and page
        // 0 takes none.
        if ((page - 1) * perPage < n && n <= page * perPage)
            shown.push_back(i);
    }
    return shown;
}

std::int16_t NextActionSerial() {
    const std::int16_t serial = g_source ? g_source() : BuiltInSerial();
    // The mask holds an installed source to the range too: -1 becomes 32767.
    return static_cast<std::int16_t>(serial & 0x7FFF);
}

void SetActionSerialSource(SerialSource source) {
    g_source = std::move(source);
}

ActionRequest PickerRequest(const ActionItem& item, std::uint32_t myselfId, std::uint32_t target) {
    ActionRequest request;
    request.serial = NextActionSerial();
    request.category = item.category;
    request.actionId = item.id;
    request.senderId = static_cast<std::int32_t>(myselfId);
    request.receiverId = static_cast<std::int32_t>(target);
    return request;
}
