/*
 * Packs numbers and names chosen by tests into big-endian message bodies, and turns UTF-16 text
 * into GBK so that shown lines can be compared. The builders start from a zeroed body of fixed
 * size and write at fixed offsets, so a field left out reads as zero. Two small helpers settle the
 * byte order for them.
 */
#include "TableFixture.h"

#include "platform/base/Gbk.h"
#include "platform/base/WideText.h"

namespace {

void Put16(Bytes& out, std::size_t at, std::int16_t value) {
    // The unsigned cast makes the shift bring down plain bits: -1 becomes FF FF.
    out[at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}

void Put32(Bytes& out, std::size_t at, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (24 - 8 * i));
}

} // namespace

std::string TableFixture::Gbk(const std::u16string& text) {
    return Utf8ToGbk(Utf8FromWide(std::wstring(text.begin(), text.end())));
}

Bytes UserStatus(std::int32_t id) {
    Bytes body(8, 0);
    Put32(body, 0, id);
    return body;
}

Bytes UserLeave(std::int32_t id) {
    Bytes body(12, 0);
    Put32(body, 0, id);
    return body;
}

Bytes AntiAddiction(std::int16_t seat, std::int16_t notice) {
    Bytes body(8, 0);
    Put16(body, 0, seat);
    Put16(body, 2, notice);
    return body;
}

Bytes PersonRecordBytes(const NetPerson& person) {
    Bytes body(256, 0);
    Put32(body, 0, person.id);
    // The terminator is not copied; the zero fill ends the name, which must therefore stay under
    // 34 bytes.
    std::memcpy(body.data() + 4, person.username, std::strlen(person.username));
    std::memcpy(body.data() + 38, person.nickname, std::strlen(person.nickname));
    Put16(body, 72, person.sex);
    Put16(body, 74, person.headpicid);
    for (std::size_t i = 0; i < 4; ++i)
        Put32(body, 192 + 4 * i, person.counts[i]);
    Put16(body, 216, person.status);
    Put16(body, 220, person.seat);
    Put16(body, 222, person.watchno);
    return body;
}

Bytes ScoreBody(const std::int32_t (&values)[7][4]) {
    Bytes body(112, 0);
    // Row by row: values[1][2] lands at 4 * (4 + 2) = 24.
    for (std::size_t row = 0; row < 7; ++row)
        for (std::size_t seat = 0; seat < 4; ++seat)
            Put32(body, 4 * (4 * row + seat), values[row][seat]);
    return body;
}
