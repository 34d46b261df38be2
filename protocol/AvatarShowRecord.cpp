/*
 * Converts avatar records between their 176-byte wire form and host values, splits a message body
 * into records and tests show file names. Parsing copies a name without judging it, so
 * IsPlainShowFileName has to be asked before the name goes into a path.
 */
#include "protocol/AvatarShowRecord.h"

#include "protocol/WireBytes.h"

#include <cstring>
#include <string_view>

void ReadFromWire(std::span<const std::uint8_t, 176> in, AvatarShowRecord& record) {
    record.personId = GetUint32(in, 0);
    // The five numbers lie at offsets 4, 8, 12, 16 and 20 and end where number24 starts.
    for (std::size_t i = 0; i < 5; ++i)
        record.numbers[i] = GetInt32(in, 4 + 4 * i);
    record.number24 = GetInt16(in, 24);
    GetTextField(in, 26, record.text26, sizeof record.text26);
    GetTextField(in, 66, record.text66, sizeof record.text66);
    record.number98 = GetInt16(in, 98);
    GetTextField(in, 100, record.showFile, sizeof record.showFile);
    GetTextField(in, 140, record.text140, sizeof record.text140);
    record.showType = GetInt16(in, 172);
}

void WriteToWire(const AvatarShowRecord& record, std::span<std::uint8_t, 176> out) {
    PutUint32(out, 0, record.personId);
    for (std::size_t i = 0; i < 5; ++i)
        PutInt32(out, 4 + 4 * i, record.numbers[i]);
    PutInt16(out, 24, record.number24);
    PutTextField(out, 26, record.text26, sizeof record.text26);
    PutTextField(out, 66, record.text66, sizeof record.text66);
    PutInt16(out, 98, record.number98);
    PutTextField(out, 100, record.showFile, sizeof record.showFile);
    PutTextField(out, 140, record.text140, sizeof record.text140);
    PutInt16(out, 172, record.showType);
    PutInt16(out, 174, 0);
}

std::optional<std::vector<AvatarShowRecord>>
ParseAvatarRecords(std::span<const std::uint8_t> body) {
    // Whole division drops an incomplete tail: 400 bytes give 2 records and leave 48 bytes unread.
    const std::size_t count = body.size() / WireSize<AvatarShowRecord>;
    if (count > MaxAvatarRecords)
        return std::nullopt;
    std::vector<AvatarShowRecord> records;
    records.reserve(count);
    // Each i below count names a record that lies whole within the body, so the parsed result is
    // dereferenced without a test.
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(*ParseBodyAt<AvatarShowRecord>(body, i));
    return records;
}

bool IsPlainShowFileName(const char (&name)[AvatarShowRecord::ShowFileSize]) {
    // The search stays inside the field, so 40 bytes without a zero are refused instead of read
    // past.
    const void* end = std::memchr(name, 0, sizeof name);
    if (end == nullptr)
        return false;
    const std::string_view text(name,
                                static_cast<std::size_t>(static_cast<const char*>(end) - name));
    // A lone dot names the folder itself; two dots in a row are refused anywhere, so "a..b" fails
    // too.
    if (text.empty() || text == "." || text.find("..") != std::string_view::npos)
        return false;
    // A GBK trail byte can equal '\\' (0x5C) but never '/' or ':'; a name with such a character
    // is refused as well rather than guessed at, since the path is built by plain concatenation.
    return text.find_first_of("\\/:") == std::string_view::npos;
}
