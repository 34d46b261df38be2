#pragma once
// The geometry and choice rules of the magic-action picker, apart from its window: the grid of
// preview cells, the pages of a type, which items a target may receive, where each shown item
// lies and the request a click on it makes.
//
// Rows and columns are never below 1, so neither pages nor painting ever divide by zero.

#include "platform/base/Rect.h"
#include "protocol/BodyRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

struct ActionItem;

struct ActionBoardGrid {
    std::int32_t leftMargin = 3;
    std::int32_t topMargin = 3;
    std::int16_t rows = 1;
    std::int16_t columns = 1;
    std::int16_t cellWidth = 40;
    std::int16_t cellHeight = 40;
    std::int16_t horizontalGap = 15;
    std::int16_t verticalGap = 14;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;

    // At the picker's initialisation: the built-in values, then the catalogue's cell size and
    // the skin's tab offset as margins, then rows and columns for the client size.
    void Init(int clientWidth, int clientHeight, int cellW, int cellH, int offsetX, int offsetY,
              int topBand, int bottomBand);
    // A new client size; sizes below 100 x 100 change nothing (false).
    bool Resize(int clientWidth, int clientHeight, int topBand, int bottomBand);
    int PerPage() const { return rows * columns; }
    // The cell of the index-th shown item of a page (from 0), in grid-bitmap coordinates.
    CRect CellOf(int indexOnPage) const;
};

// Pages of a type holding `items` items: every item counts, shown or not; 0 for none.
int PageCount(int items, const ActionBoardGrid& grid);

// Whether the picker shows the item for the target: everyone (0) gets every item, the user
// himself the items not aimed at another player, anyone else only those aimed at one.
bool ShowsItemFor(const ActionItem& item, std::uint32_t target, std::uint32_t myselfId);

// Indices into `items` of the items of `category` that the target gets and that lie on `page`
// (from 1), in catalogue order.
std::vector<std::size_t> ItemsOnPage(const std::vector<ActionItem>& items, int category,
                                     std::uint32_t target, std::uint32_t myselfId, int page,
                                     const ActionBoardGrid& grid);

// Pseudo-random serials of 15 bits (0 to 32767). Tests install their own source.
using SerialSource = std::function<std::int16_t()>;
std::int16_t NextActionSerial();
void SetActionSerialSource(SerialSource source); // empty: the built-in generator

// The request a click on the item makes: no message (length 0, text all zero).
ActionRequest PickerRequest(const ActionItem& item, std::uint32_t myselfId, std::uint32_t target);
