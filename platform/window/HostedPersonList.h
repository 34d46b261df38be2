#pragma once
// The hosted person list (HostedKind::PersonList): a report list of the people at a table, one
// row per person id, with titled columns, a small head picture per row and the colours the game
// sets. What the list holds lives in PersonListTable, which the Qt widget and the headless double
// both keep; a backend only shows the table and turns the user's double-click into a pick.
//
// A row is a copy of the person's record, taken when it is added: the caller's record may go
// away or change afterwards. Adding a row whose id is already listed replaces that row in place
// (a reconnect lists everyone again).

#include "platform/window/HostedControl.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The person record, passed by address and read at these offsets (the game's record is checked
// against them): uint32 id, char[34] user name, char[34] nickname, int16 sex, int16 head picture,
// int16 member flag, and the four int32 counts (score, wins, losses, draws) from 128.
namespace PersonRecordLayout {
inline constexpr std::size_t Id = 0;
inline constexpr std::size_t Username = 4;
inline constexpr std::size_t Nickname = 38;
inline constexpr std::size_t NameBytes = 34;
inline constexpr std::size_t Sex = 72;
inline constexpr std::size_t HeadPicture = 74;
inline constexpr std::size_t Member = 76;
inline constexpr std::size_t Counts = 128; // gamescore, winnum, losenum, equalnum
inline constexpr std::size_t RecordBytes = 376;
} // namespace PersonRecordLayout

struct PersonRow {
    std::array<std::uint8_t, PersonRecordLayout::RecordBytes> record{};
    std::uint32_t id = 0;
    std::string username; // GBK, read up to its first NUL within its field
    std::string nickname;
    std::int16_t sex = 0;
    std::int16_t headPicture = 0;
    std::int16_t member = 0;
    std::int32_t counts[4] = {};
};
PersonRow PersonRowFromRecord(const void* record);

// The texts of a cell, by column id: 0 user name, 1 nickname, 2 sex ("女" for 0, else "男"),
// 3 member flag, 4 to 7 the counts; "" for another id. GBK.
std::string PersonCellText(const PersonRow& row, int columnId);

// A 16 x 16 picture of a row: premultiplied 0xAARRGGBB, row by row.
using ListImage = std::array<std::uint32_t, 16 * 16>;

class PersonListTable {
public:
    struct Column {
        std::string title; // GBK
        int id = -1;
    };
    // The colours as the game numbers them, 1 to 7 (0x00BBGGRR): 1 background, 2 the user's own
    // row, 5 and 6 a selected row's background and text, 7 the text; 3 and 4 are kept, not drawn.
    static constexpr int ColourCount = 7;

    void AddColumn(const std::string& title, int id) { m_columns.push_back({title, id}); }
    void ClearColumns() { m_columns.clear(); }
    // The row's position; `added` says whether it is new or replaced a row of the same id.
    std::size_t AddRow(const PersonRow& row, bool* added = nullptr);
    // The position the row had; nullopt when no row has the id.
    std::optional<std::size_t> RemoveRow(std::uint32_t id);
    void ClearRows() { m_rows.clear(); }
    std::optional<std::size_t> Find(std::uint32_t id) const;
    void SetMe(std::uint32_t id) { m_me = id; }
    // Ignored outside 1..7.
    void SetColour(int which, std::uint32_t colour);
    void SetImages(std::vector<ListImage> images) { m_images = std::move(images); }

    const std::vector<Column>& Columns() const { return m_columns; }
    const std::vector<PersonRow>& Rows() const { return m_rows; }
    std::uint32_t Me() const { return m_me; }
    std::uint32_t Colour(int which) const;
    // The head picture of a row; nullptr when the list has no image of that number.
    const ListImage* ImageOf(const PersonRow& row) const;
    // What a cell shows (PersonCellText by the column's id).
    std::string CellText(std::size_t row, std::size_t column) const;

private:
    std::vector<Column> m_columns;
    std::vector<PersonRow> m_rows;
    std::uint32_t m_me = 0;
    std::array<std::uint32_t, ColourCount> m_colours{};
    std::vector<ListImage> m_images;
};

// The notification code that tells the Win32 side a pick is waiting.
inline constexpr int HostedPersonPicked = 2;

class IHostedPersonList : public IHostedControl {
public:
    // Each changes the table as PersonListTable's operation of the same name does and shows it.
    virtual void AddColumn(const std::string& title, int id) = 0;
    virtual void ClearColumns() = 0;
    virtual void AddRow(const PersonRow& row) = 0;
    virtual void RemoveRow(std::uint32_t id) = 0;
    virtual void ClearRows() = 0;
    virtual void SetMe(std::uint32_t id) = 0;
    virtual void SetColour(int which, std::uint32_t colour) = 0;
    virtual void SetImages(std::vector<ListImage> images) = 0;
    // Draws the whole list again.
    virtual void Refresh() = 0;
    virtual const PersonListTable& Table() const = 0;
    // The rows the user double-clicked, oldest first: a copy of each.
    virtual std::optional<PersonRow> TakePicked() = 0;
};
