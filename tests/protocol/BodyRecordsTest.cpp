/*
 * Pins the wire layout of fixed-size big-endian message bodies against bytes written by hand. A
 * typical test fills a record, spells out its golden bytes with Hex or Expected, and hands both to
 * ExpectBothWays, which packs and parses, or to ExpectReads, which only parses. Both helpers
 * overwrite the ignored offsets with noise through Scribbled and then try short and overlong
 * bodies. The remaining tests cover text cutting, a pack-only body, a large record with gaps, and
 * lists of records addressed by index.
 */
#include "protocol/BodyRecords.h"
#include "protocol/ModelRecordWire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// "0102 a0ff" -> {0x01, 0x02, 0xa0, 0xff}; blanks are only for reading.
Bytes Hex(const std::string& text) {
    Bytes bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    // Takes two digits per byte, so an odd last digit is dropped, and the size check in the
    // helpers would then catch the shorter result. A character that is not a hex digit at the
    // start of a pair makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Big-endian writer for the expected bytes of the long records, kept apart from the code under
// test on purpose.
struct Expected {
    Bytes bytes;
    explicit Expected(std::size_t size) : bytes(size, 0) {}
    void Put16(std::size_t offset, std::uint16_t value) {
        // at() throws on an offset past the end, so a mistyped offset fails the test instead of
        // writing outside the buffer.
        bytes.at(offset) = static_cast<std::uint8_t>(value >> 8);
        bytes.at(offset + 1) = static_cast<std::uint8_t>(value);
    }
    void Put32(std::size_t offset, std::uint32_t value) {
        Put16(offset, static_cast<std::uint16_t>(value >> 16));
        Put16(offset + 2, static_cast<std::uint16_t>(value));
    }
};

// Bytes the receiver must ignore: reserved and not-read ones.
Bytes Scribbled(Bytes golden, std::initializer_list<std::size_t> ignored) {
    // golden was taken by value, so the caller's bytes keep their zeros and can still be compared
    // with packed output.
    for (std::size_t offset : ignored)
        golden.at(offset) = 0xA5;
    return golden;
}

template <class Record> void ExpectRejectsShortBodies(const Bytes& golden) {
    // Tries nothing, half a record and one byte too few. golden must not be empty, because size()
    // - 1 would wrap round.
    for (std::size_t size : {std::size_t{0}, golden.size() / 2, golden.size() - 1})
        EXPECT_FALSE(ParseBody<Record>(std::span(golden.data(), size)).has_value()) << size;
    // A longer body still yields the record at its front.
    Bytes longer = golden;
    longer.push_back(0x77);
    EXPECT_TRUE(ParseBody<Record>(longer).has_value());
}

// A record sent and received: packing gives the golden bytes (reserved ones 0) and reading them,
// whatever the reserved bytes hold, gives the record back.
template <class Record>
void ExpectBothWays(const Record& record, const Bytes& golden,
                    std::initializer_list<std::size_t> reserved) {
    // Checked first because the offsets and short sizes below only make sense when golden is
    // exactly one record long. A failure leaves this helper, not the calling test.
    ASSERT_EQ(WireSize<Record>, golden.size());
    const auto packed = PackBody(record);
    EXPECT_EQ(Bytes(packed.begin(), packed.end()), golden);
    // ParseBody returns an optional; an empty one compares unequal to the record, so a refused
    // body fails here without being dereferenced.
    EXPECT_EQ(ParseBody<Record>(golden), record);
    EXPECT_EQ(ParseBody<Record>(Scribbled(golden, reserved)), record);
    ExpectRejectsShortBodies<Record>(golden);
}

template <class Record>
void ExpectReads(const Record& record, const Bytes& golden,
                 std::initializer_list<std::size_t> reserved) {
    ASSERT_EQ(WireSize<Record>, golden.size());
    // Without reserved offsets the noise changes nothing and this is a plain read of golden.
    EXPECT_EQ(ParseBody<Record>(Scribbled(golden, reserved)), record);
    ExpectRejectsShortBodies<Record>(golden);
}

TEST(BodyRecords, SeatBody) {
    ExpectBothWays(SeatBody{3, -2}, Hex("0003 fffe"), {});
}

TEST(BodyRecords, NewRoundBody) {
    ExpectBothWays(NewRoundBody{{1, 2, -3}}, Hex("0001 0002 fffd"), {});
    // A default-made record must pack to zeros, which shows that its array starts out cleared.
    EXPECT_EQ(PackBody(NewRoundBody{}), (std::array<std::uint8_t, 6>{}));
}

TEST(BodyRecords, GameEndBody) {
    // The two fields end at byte 4; the trailing two bytes are written as 0 and ignored on
    // reading.
    ExpectBothWays(GameEndBody{1, 3}, Hex("0001 0003 0000"), {4, 5});
}

TEST(BodyRecords, DrawBody) {
    ExpectBothWays(DrawBody{2, 301, 1}, Hex("0002 012d 0001"), {});
}

TEST(BodyRecords, UserStatusBody) {
    ExpectBothWays(UserStatusBody{0x01020304, 5, -6}, Hex("01020304 0005 fffa"), {});
}

TEST(BodyRecords, ShowPieceBody) {
    // 80604 is 0x00013adc, which does not fit 16 bits, so a first field read too narrow would
    // fail.
    ExpectReads(ShowPieceBody{80604, -2, 3}, Hex("00013adc fffe 0003"), {});
}

TEST(BodyRecords, UserSeatBody) {
    ExpectBothWays(UserSeatBody{-100, 2}, Hex("ffffff9c 0002 0000"), {6, 7});
}

TEST(BodyRecords, DeployStartBody) {
    ExpectReads(DeployStartBody{{1, 2, 3, 4}, 5}, Hex("0001 0002 0003 0004 0005"), {});
}

TEST(BodyRecords, UserLeaveBody) {
    ExpectBothWays(UserLeaveBody{0x0A0B0C0D, 1, 7, 0}, Hex("0a0b0c0d 0001 0007 0000 0000"),
                   {10, 11});
}

TEST(BodyRecords, LoginResultBody) {
    // Bytes 6 and 7 fill the gap that puts the 32-bit value at offset 8; 123456 is 0x0001e240.
    ExpectReads(LoginResultBody{9, 1, 8, 123456}, Hex("0009 0001 0008 0000 0001e240"), {6, 7});
}

TEST(BodyRecords, QuitWarningBody) {
    // Has two gaps, one before the 32-bit field at 4 and one after the 16-bit field at 8, which
    // bring the body to 12 bytes.
    ExpectReads(QuitWarningBody{4, 77, -1}, Hex("0004 0000 0000004d ffff 0000"), {2, 3, 10, 11});
}

TEST(BodyRecords, LoginBody) {
    const LoginBody login{0x11223344, 12, 3, -1, 7, 1, 2};
    const auto packed = PackBody(login);
    // Compares packing alone, with no read back. -1 goes out as ffff, and the 32-bit field plus
    // six 16-bit ones make 16 bytes.
    EXPECT_EQ(Bytes(packed.begin(), packed.end()), Hex("11223344 000c 0003 ffff 0007 0001 0002"));
}

TEST(BodyRecords, QuitAnswerBody) {
    ExpectBothWays(QuitAnswerBody{1001, 2, 1002, 3, 1},
                   Hex("000003e9 0002 0000 000003ea 0003 0001"), {6, 7});
}

TEST(BodyRecords, ActionSendResult) {
    ExpectReads(ActionSendResult{6, {7, 8, 9}, 4},
                Hex("0006 0000 00000007 00000008 00000009 00000004"), {2, 3});
}

TEST(BodyRecords, SequenceBody) {
    // Only the words at 8, 16 and 24 are taken; everything between is not read.
    ExpectReads(SequenceBody{0x0000ABCD, 41, -7},
                Hex("00000000 00000000 0000abcd 00000000 00000029 00000000 fffffff9"),
                {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23});
}

TEST(BodyRecords, ScoreRecord) {
    ScoreRecord score;
    Expected expected(112);
    for (int row = 0; row < 7; ++row)
        for (int seat = 0; seat < 4; ++seat) {
            score.values[row][seat] = (row + 1) * 1000 - seat * 7;
            // Rows are stored one after another, four 32-bit values each: row 6, seat 3 holds 6979
            // and lands at (4 * 6 + 3) * 4 = 108, the last slot of 112 bytes. All values differ,
            // so swapping row and seat would be noticed.
            expected.Put32(static_cast<std::size_t>((4 * row + seat) * 4),
                           static_cast<std::uint32_t>(score.values[row][seat]));
        }
    ExpectReads(score, expected.bytes, {});
}

TEST(BodyRecords, ActionRequest) {
    ActionRequest action;
    action.serial = 31000;
    action.category = 2;
    action.actionId = 15;
    action.senderId = 5001;
    action.receiverId = 0;
    action.textLength = 5;
    std::strcpy(action.text, "hello");
    Expected expected(228);
    expected.Put16(0, 31000);
    expected.Put32(4, 2);
    expected.Put32(8, 15);
    expected.Put32(16, 5001);
    expected.Put16(26, 5);
    std::memcpy(expected.bytes.data() + 28, "hello", 5);
    // Offsets 40 and 227 lie inside the text field but behind the NUL at 33. Noise there must not
    // make the parsed record differ from one filled with "hello".
    ExpectBothWays(action, expected.bytes, {2, 3, 14, 15, 40, 227});
}

TEST(BodyRecords, ActionRequestTextIsBoundedAndItsLengthCut) {
    const struct {
        std::int16_t announced;
        std::size_t stored; // text bytes on the wire before a NUL; 200 = no NUL at all
        std::int16_t expectedLength;
        std::size_t expectedText;
    } cases[] = {
        {3, 10, 3, 10},      // a shorter announced length is kept
        {50, 10, 10, 10},    // beyond the text: cut to it
        {-5, 10, 0, 10},     // negative: 0
        {300, 200, 199, 199} // unterminated field: the last byte gives way to the NUL
    };
    for (const auto& c : cases) {
        Expected wire(228);
        wire.Put16(26, static_cast<std::uint16_t>(c.announced));
        // The text field covers bytes 28 to 227 and starts zeroed, so 10 stored bytes are ended by
        // the zero at 38, while 200 fill it completely. In the second case 50 is announced but the
        // text stops after 10, so 10 is expected.
        std::memset(wire.bytes.data() + 28, 'x', c.stored);
        const auto action = ParseBody<ActionRequest>(wire.bytes);
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->textLength, c.expectedLength) << c.announced;
        EXPECT_EQ(std::strlen(action->text), c.expectedText) << c.announced;
    }
}

TEST(BodyRecords, ResumeRecord) {
    ResumeRecord resume;
    Expected expected(800);
    for (int i = 0; i < 100; ++i) {
        resume.point[i] = 10000 + i;
        resume.first[i] = static_cast<std::int16_t>(-i);
        resume.second[i] = static_cast<std::int16_t>(i * 3);
        // The three arrays lie one behind the other, not interleaved. For i = 99 the values 10099,
        // -99 and 297 go to 396, 598 and 798, which ends the record at 800.
        expected.Put32(4 * i, static_cast<std::uint32_t>(resume.point[i]));
        expected.Put16(400 + 2 * i, static_cast<std::uint16_t>(resume.first[i]));
        expected.Put16(600 + 2 * i, static_cast<std::uint16_t>(resume.second[i]));
    }
    ExpectReads(resume, expected.bytes, {});
}

TEST(BodyRecords, MoveRecord) {
    MoveRecord move;
    move.code = 1;
    move.seat = 2;
    move.result = 9;
    move.from = 1003;
    move.to = 0x00050904;
    move.time = 59;
    move.round = 12;
    // 1003 is 0x000003eb and starts at 8, after the two reserved bytes that follow the three
    // 16-bit fields.
    ExpectBothWays(move, Hex("0001 0002 0009 0000 000003eb 00050904 003b 000c"), {6, 7});
}

TEST(BodyRecords, LayoutRecord) {
    LayoutRecord layout;
    layout.userId = 88001;
    layout.seat = 3;
    Expected expected(160);
    expected.Put32(0, 88001);
    expected.Put16(4, 3);
    for (int i = 0; i < 25; ++i) {
        layout.point[i] = 1600 + i;
        // Runs from -2 to 9 and repeats after 12 entries, so negative kinds are covered too.
        layout.kind[i] = static_cast<std::int16_t>(i % 12 - 2);
        expected.Put32(8 + 4 * i, static_cast<std::uint32_t>(layout.point[i]));
        expected.Put16(108 + 2 * i, static_cast<std::uint16_t>(layout.kind[i]));
    }
    ExpectBothWays(layout, expected.bytes, {6, 7, 158, 159});
    // kind[0] follows point[24] directly.
    const auto packed = PackBody(layout);
    // Bytes 104 to 107 hold point[24], 1624 or 0x00000658, and 108 to 109 hold kind[0], -2 or
    // fffe.
    EXPECT_EQ(Bytes(packed.begin() + 104, packed.begin() + 110), Hex("00000658 fffe"));
}

TEST(BodyRecords, NetPersonRecord) {
    Expected wire(256);
    std::uint32_t value = 0x01000000;
    // Gives each field its own number, so two swapped fields cannot both match. The 16-bit fields
    // keep the low half, 1 to 13, and the 32-bit ones continue from 0x0100000e.
    auto next = [&value] { return ++value; };
    const std::size_t int16s[] = {72, 74, 76, 78, 80, 82, 164, 188, 208, 216, 218, 220, 222};
    const std::size_t int32s[] = {0,   84,  88,  92,  144, 160, 168, 172, 176, 180,
                                  184, 192, 196, 200, 204, 212, 224, 228, 232};
    for (std::size_t offset : int16s)
        wire.Put16(offset, static_cast<std::uint16_t>(next()));
    for (std::size_t offset : int32s)
        wire.Put32(offset, next());
    std::memcpy(wire.bytes.data() + 4, "user", 4);
    // The nickname field ends at 72, where the first 16-bit value begins, so an unbounded read
    // would run into it.
    std::memset(wire.bytes.data() + 38, 'n', 34); // unterminated: cut to 33
    // Not-read and reserved stretches hold noise that must not show anywhere.
    for (std::size_t offset : {96u, 120u, 143u, 148u, 159u, 166u, 190u, 210u, 236u, 255u})
        wire.bytes[offset] = 0xEE;

    const auto person = ParseBody<NetPersonRecord>(wire.bytes);
    ASSERT_TRUE(person.has_value());
    EXPECT_STREQ(person->username, "user");
    EXPECT_EQ(std::string(person->nickname), std::string(33, 'n'));
    // Must list the members in the order of int16s, since the loop below pairs them by index;
    // got32 and int32s are tied in the same way.
    const std::int16_t got16[] = {
        person->sex,         person->headpicid,  person->ismember,     person->level,
        person->priority,    person->forbidtype, person->networkspeed, person->is_permit_watch,
        person->score_level, person->status,     person->value218,     person->seatno,
        person->watchno};
    const std::int32_t got32[] = {person->id,
                                  person->wealth,
                                  person->money,
                                  person->groupid,
                                  person->ip,
                                  person->proxyip,
                                  person->link_num,
                                  person->break_num,
                                  person->startgame_num,
                                  person->forceexit_num,
                                  person->value184,
                                  person->gamescore,
                                  person->winnum,
                                  person->losenum,
                                  person->equalnum,
                                  person->value212,
                                  person->value224[0],
                                  person->value224[1],
                                  person->value224[2]};
    // Restarts the count and repeats the order of filling, 16-bit fields first. Changing one order
    // without the other breaks the comparison.
    std::uint32_t check = 0x01000000;
    for (std::size_t i = 0; i < std::size(got16); ++i)
        EXPECT_EQ(got16[i], static_cast<std::int16_t>(++check)) << "int16 at " << int16s[i];
    for (std::size_t i = 0; i < std::size(got32); ++i)
        EXPECT_EQ(got32[i], static_cast<std::int32_t>(++check)) << "int32 at " << int32s[i];
    ExpectRejectsShortBodies<NetPersonRecord>(wire.bytes);
}

TEST(BodyRecords, PersonListEntries) {
    // 512 bytes hold two records; an index past the last whole record is refused.
    Bytes list(512, 0);
    // Sets the lowest byte of the big-endian id at the front of a record; the second record starts
    // at 256.
    list[3] = 1;
    list[256 + 3] = 2;
    EXPECT_EQ(ParseBodyAt<NetPersonRecord>(list, 0)->id, 1);
    EXPECT_EQ(ParseBodyAt<NetPersonRecord>(list, 1)->id, 2);
    EXPECT_FALSE(ParseBodyAt<NetPersonRecord>(list, 2).has_value());
    const struct {
        std::size_t length;
        std::size_t count;
    } counts[] = {{0, 0},       {256, 1},           {512, 2},         {600, 0},       {32512, 127},
                  {32768, 128}, {65536 + 512, 258}, {65536 + 300, 0}, {1 << 20, 4096}};
    // A length that is not a multiple of 256 counts as 0, even if whole records fit: 600 gives 0,
    // not 2. Lengths above 65535 must not wrap: 66048 gives 258, where a 16-bit length would give
    // 2.
    for (const auto& c : counts)
        EXPECT_EQ(PersonListCount(c.length), c.count) << c.length;
    const Bytes cut(600, 0);
    // Access by index needs only the addressed record to be complete, unlike the count. Index 1
    // ends at 512 and fits in 600 bytes; index 2 would need 768.
    EXPECT_TRUE(ParseBodyAt<NetPersonRecord>(cut, 1).has_value());
    EXPECT_FALSE(ParseBodyAt<NetPersonRecord>(cut, 2).has_value());
}

} // namespace
