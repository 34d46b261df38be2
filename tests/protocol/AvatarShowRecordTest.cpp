/*
 * Pins the 176-byte big-endian layout of an avatar record and the limits on bodies that carry
 * several of them. Record() lays the expected bytes out by hand through Wire, so ParseBody and
 * PackBody are held against offsets written here and not against each other alone. Further tests
 * feed raw lengths to ParseAvatarRecords, which either refuses a body or returns its whole
 * records, and raw name fields to IsPlainShowFileName. The tests share no state.
 */
#include "protocol/AvatarShowRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian writer for the expected bytes, independent of the code under test.
struct Wire {
    Bytes bytes;
    explicit Wire(std::size_t size) : bytes(size, 0) {}
    void Put16(std::size_t offset, std::uint16_t value) {
        bytes.at(offset) = static_cast<std::uint8_t>(value >> 8);
        bytes.at(offset + 1) = static_cast<std::uint8_t>(value);
    }
    void Put32(std::size_t offset, std::uint32_t value) {
        Put16(offset, static_cast<std::uint16_t>(value >> 16));
        Put16(offset + 2, static_cast<std::uint16_t>(value));
    }
    // Copies the characters without a NUL; the zero-filled buffer supplies it. Unlike at() in
    // Put16, memcpy checks no bounds, so offset plus text must fit the buffer.
    void Text(std::size_t offset, const std::string& text) {
        std::memcpy(bytes.data() + offset, text.data(), text.size());
    }
};

// Bytes 8 to 19 and 174 to 175 stay zero, and the pack-back comparison relies on that. 0xfffffffe
// at 20 and 0x8001 at 98 have the top bit set, to show that these fields are read as signed.
Wire Record(std::uint32_t person, const std::string& file, std::int16_t type) {
    Wire wire(176);
    wire.Put32(0, person);
    wire.Put32(4, 0x01020304);
    wire.Put32(20, 0xfffffffe);
    wire.Put16(24, 7);
    wire.Text(26, "outfit");
    wire.Text(66, "scene");
    wire.Put16(98, 0x8001);
    wire.Text(100, file);
    wire.Text(140, "tag");
    wire.Put16(172, static_cast<std::uint16_t>(type));
    return wire;
}

TEST(AvatarShowRecord, ReadsEveryFieldBigEndianAndPacksBack) {
    const Wire wire = Record(0x80000005u, "girl01.swf", 1);
    const auto record = ParseBody<AvatarShowRecord>(wire.bytes);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->personId, 0x80000005u);
    EXPECT_EQ(record->numbers[0], 0x01020304);
    EXPECT_EQ(record->numbers[4], -2);
    EXPECT_EQ(record->number24, 7);
    EXPECT_STREQ(record->text26, "outfit");
    EXPECT_STREQ(record->text66, "scene");
    EXPECT_EQ(record->number98, static_cast<std::int16_t>(0x8001));
    EXPECT_STREQ(record->showFile, "girl01.swf");
    EXPECT_STREQ(record->text140, "tag");
    EXPECT_EQ(record->showType, 1);
    const auto packed = PackBody(*record);
    EXPECT_EQ(Bytes(packed.begin(), packed.end()), wire.bytes);
}

TEST(AvatarShowRecord, UnterminatedShowFileIsCutInsideItsField) {
    Wire wire = Record(1, "", 0);
    std::memset(wire.bytes.data() + 100, 'a', 40); // runs into the next field
    // Record() left "tag" here, so the field now holds "zzg" and an unbounded read from 100 would
    // give 43 characters. The expected 39 is the 40-byte field less the byte given to the NUL.
    wire.Text(140, "zz");
    const auto record = ParseBody<AvatarShowRecord>(wire.bytes);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(std::strlen(record->showFile), 39u);
}

TEST(AvatarShowRecord, BodyIsCountedOnItsRealLength) {
    const struct {
        std::size_t length;
        bool taken;
        std::size_t records;
    } cases[] = {
        {0, true, 0},
        {175, true, 0},           // shorter than a record
        {176 * 3 + 100, true, 3}, // trailing part ignored
        {11264, true, 64},        // the most one message may hold
        {11440, false, 0},        // 65 records: refused whole
        {40000, false, 0},        // beyond what a signed 16-bit length can say
    };
    for (const auto& c : cases) {
        Bytes body(c.length, 0);
        // Numbers the whole records from 1 in the lowest byte of the big-endian personId, so a
        // skipped or misaligned record shows up below. With 628 bytes, i takes 0, 176 and 352.
        for (std::size_t i = 0; i + 176 <= body.size(); i += 176)
            body[i + 3] = static_cast<std::uint8_t>(i / 176 + 1);
        const auto records = ParseAvatarRecords(body);
        ASSERT_EQ(records.has_value(), c.taken) << c.length;
        if (!records)
            continue;
        ASSERT_EQ(records->size(), c.records) << c.length;
        for (std::size_t i = 0; i < records->size(); ++i)
            EXPECT_EQ((*records)[i].personId, i + 1);
    }
}

TEST(AvatarShowRecord, OnlyPlainNamesNameAShowFile) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"boy.swf", true},
        {"\xc5\xae.gif", true}, // GBK name
        {"", false},
        {".", false},
        {"..", false},
        {"a..b.swf", false},
        {"..\\..\\config\\x.ini", false},
        {"sub/boy.swf", false},
        {"sub\\boy.swf", false},
        {"c:boy.swf", false},
        {"/etc/passwd", false},
    };
    for (const auto& c : cases) {
        char field[AvatarShowRecord::ShowFileSize] = {};
        std::strncpy(field, c.name, sizeof field - 1);
        EXPECT_EQ(IsPlainShowFileName(field), c.plain) << c.name;
    }
    char full[AvatarShowRecord::ShowFileSize];
    // All 40 bytes are letters, so the refusal can come only from the missing terminator.
    std::memset(full, 'a', sizeof full); // no NUL inside the field
    EXPECT_FALSE(IsPlainShowFileName(full));
}

} // namespace
