#pragma once
// The hosted list view (HostedKind::ListView) in report form: a header with titled columns and
// rows of texts, one per column. Texts are GBK, as the game code sees them; the backend shows a
// broken sequence as U+FFFD and keeps every text whole, however long (a cell too narrow for its
// text shows its start). Positions follow the system's control: a column or row inserted past
// the end is appended, a negative position is refused, and reading or writing a cell outside the
// table does nothing.

#include "platform/window/HostedControl.h"

#include <string>
#include <vector>

// The list view styles the control reads from its window's style: WS_BORDER (a 1-pixel line
// around the client area, drawn by the control over its window's non-client border). Every list
// view is shown in report form, so the view styles change nothing.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;

// Column formats: the alignment of the title and of the column's texts.
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// The width a column gets when it is inserted without one.
constexpr int defaultListColumnWidth = 60;

// The font of the texts, as a CFont describes it: face GBK ("" for the default face); a positive
// height is the whole cell, a negative one the character height, both in pixels; width the
// average character width (0 for the face's own); weight as FW_*.
struct HostedListFont {
    std::string face;
    int height = 0;
    int width = 0;
    int weight = 400;
    bool operator==(const HostedListFont&) const = default;
};

// The table behind a list view, with the control's rules for positions; shared by the backends so
// that they answer alike.
class ListViewTable {
public:
    struct Column {
        std::string title;
        int format = LVCFMT_LEFT;
        int width = defaultListColumnWidth;
    };
    // The position the column got, or -1. The rows get an empty text in the new column.
    int InsertColumn(int index, const std::string& title, int format, int width);
    // The position the row got, or -1. Its first text is `text`, the others empty.
    int InsertItem(int index, const std::string& text);
    bool SetItemText(int item, int subItem, const std::string& text);
    // "" for a cell outside the table.
    std::string ItemText(int item, int subItem) const;
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int ItemCount() const { return static_cast<int>(m_rows.size()); }
    const std::vector<Column>& Columns() const { return m_columns; }

private:
    // Rows keep one text even while there is no column: the item's own text.
    std::size_t CellsPerRow() const { return m_columns.empty() ? 1 : m_columns.size(); }
    std::vector<Column> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};

class IHostedListView : public IHostedControl {
public:
    // Each returns what ListViewTable returns for the same call, and shows the table.
    virtual int InsertColumn(int index, const std::string& gbk, int format, int width) = 0;
    virtual int InsertItem(int index, const std::string& gbk) = 0;
    virtual bool SetItemText(int item, int subItem, const std::string& gbk) = 0;
    virtual const ListViewTable& Table() const = 0;
    virtual void SetFont(const HostedListFont& font) = 0;
};
