/*
 * Decodes raw person records into rows and keeps the listed rows unique by id. A record is copied
 * whole and its fields are then read from the copy. The table finds rows by a linear search on the
 * id, which adding and removing both go through, and a cell's text is made on demand from the row
 * and the column's id instead of being stored.
 */
#include "platform/window/HostedPersonList.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies the bytes out because a field's address need not be aligned for Value. The caller keeps
// offset plus the value's size within the record.
template <class Value> Value ReadAt(const std::uint8_t* bytes, std::size_t offset) {
    Value value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// A name that fills all 34 bytes has no NUL; the search then ends at the field's end, so the next
// field is not read.
std::string ReadName(const std::uint8_t* bytes, std::size_t offset) {
    const char* field = reinterpret_cast<const char*>(bytes + offset);
    return std::string(field, std::find(field, field + PersonRecordLayout::NameBytes, '\0'));
}

} // namespace

PersonRow PersonRowFromRecord(const void* record) {
    PersonRow row;
    if (record == nullptr) {
        return row;
    }
    // The whole record is copied, so the caller's pointer must give access to all 376 bytes, not
    // just to the decoded fields.
    std::memcpy(row.record.data(), record, row.record.size());
    const std::uint8_t* bytes = row.record.data();
    row.id = ReadAt<std::uint32_t>(bytes, PersonRecordLayout::Id);
    row.username = ReadName(bytes, PersonRecordLayout::Username);
    row.nickname = ReadName(bytes, PersonRecordLayout::Nickname);
    row.sex = ReadAt<std::int16_t>(bytes, PersonRecordLayout::Sex);
    row.headPicture = ReadAt<std::int16_t>(bytes, PersonRecordLayout::HeadPicture);
    row.member = ReadAt<std::int16_t>(bytes, PersonRecordLayout::Member);
    for (std::size_t i = 0; i < 4; ++i) {
        // The counts lie four bytes apart: i = 2 reads at 128 + 8 = 136.
        row.counts[i] = ReadAt<std::int32_t>(bytes, PersonRecordLayout::Counts + 4 * i);
    }
    return row;
}

std::string PersonCellText(const PersonRow& row, int columnId) {
    switch (columnId) {
    case 0:
        return row.username;
    case 1:
        return row.nickname;
    case 2:
        // GBK for the two characters "female" and "male".
        return row.sex == 0 ? "\xc5\xae" : "\xc4\xd0";
    case 3:
        return std::to_string(row.member);
    case 4:
    case 5:
    case 6:
    case 7:
        return std::to_string(row.counts[columnId - 4]);
    default:
        return std::string();
    }
}

std::size_t PersonListTable::AddRow(const PersonRow& row, bool* added) {
    if (const auto at = Find(row.id)) {
        // Replacing in place leaves the positions of all rows as they were.
        m_rows[*at] = row;
        if (added != nullptr) {
            *added = false;
        }
        return *at;
    }
    m_rows.push_back(row);
    if (added != nullptr) {
        *added = true;
    }
    return m_rows.size() - 1;
}

std::optional<std::size_t> PersonListTable::RemoveRow(std::uint32_t id) {
    const auto at = Find(id);
    if (at) {
        // The rows behind the removed one move up by one, so positions taken earlier for them no
        // longer fit.
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*at));
    }
    return at;
}

std::optional<std::size_t> PersonListTable::Find(std::uint32_t id) const {
    const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                 [id](const PersonRow& row) { return row.id == id; });
    if (it == m_rows.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - m_rows.begin());
}

void PersonListTable::SetColour(int which, std::uint32_t colour) {
    if (which >= 1 && which <= ColourCount) {
        // Numbers start at 1 and slots at 0, so colour 7 lies in slot 6. The mask clears the
        // unused top byte.
        m_colours[static_cast<std::size_t>(which - 1)] = colour & 0x00FFFFFF;
    }
}

std::uint32_t PersonListTable::Colour(int which) const {
    return which >= 1 && which <= ColourCount ? m_colours[static_cast<std::size_t>(which - 1)] : 0;
}

const ListImage* PersonListTable::ImageOf(const PersonRow& row) const {
    // The number comes straight from the record, so both ends are checked. The pointer returned
    // below leads into m_images and lasts until the images are replaced.
    if (row.headPicture < 0 || static_cast<std::size_t>(row.headPicture) >= m_images.size()) {
        return nullptr;
    }
    return &m_images[static_cast<std::size_t>(row.headPicture)];
}

std::string PersonListTable::CellText(std::size_t row, std::size_t column) const {
    if (row >= m_rows.size() || column >= m_columns.size()) {
        return std::string();
    }
    return PersonCellText(m_rows[row], m_columns[column].id);
}
