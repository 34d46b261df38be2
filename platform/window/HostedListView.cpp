/*
 * Keeps the texts of a report list as a rectangular grid: every row holds one text per column, or
 * a single text while there are no columns. Inserting a column widens the rows that exist, and
 * inserting a row sizes it to the current columns, so reading and writing a cell can share the
 * same bounds check of one row count and one width.
 */
#include "platform/window/HostedListView.h"

#include <algorithm>
#include <cstddef>

int ListViewTable::InsertColumn(int index, const std::string& title, int format, int width) {
    if (index < 0) {
        return -1;
    }
    const bool first = m_columns.empty();
    // A position past the end becomes an append: with 2 columns, index 9 gives 2.
    const std::size_t at = std::min(static_cast<std::size_t>(index), m_columns.size());
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at),
                     Column{title, format, width < 0 ? defaultListColumnWidth : width});
    // The first column takes over the texts the rows already have; a later one adds a cell.
    if (!first) {
        for (std::vector<std::string>& row : m_rows) {
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), std::string());
        }
    }
    return static_cast<int>(at);
}

int ListViewTable::InsertItem(int index, const std::string& text) {
    if (index < 0) {
        return -1;
    }
    const std::size_t at = std::min(static_cast<std::size_t>(index), m_rows.size());
    // CellsPerRow is at least 1, so row[0] exists even before the first column does.
    std::vector<std::string> row(CellsPerRow());
    row[0] = text;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return static_cast<int>(at);
}

bool ListViewTable::SetItemText(int item, int subItem, const std::string& text) {
    if (item < 0 || item >= ItemCount() || subItem < 0 ||
        static_cast<std::size_t>(subItem) >= CellsPerRow()) {
        return false;
    }
    m_rows[static_cast<std::size_t>(item)][static_cast<std::size_t>(subItem)] = text;
    return true;
}

std::string ListViewTable::ItemText(int item, int subItem) const {
    if (item < 0 || item >= ItemCount() || subItem < 0 ||
        static_cast<std::size_t>(subItem) >= CellsPerRow()) {
        return std::string();
    }
    return m_rows[static_cast<std::size_t>(item)][static_cast<std::size_t>(subItem)];
}
