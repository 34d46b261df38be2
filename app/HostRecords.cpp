/*
 * Turns raw bytes into fixed-layout records, and those records into strings or a player record.
 * The bytes pass a length check before a record is touched: the two text buffers accept up to
 * their capacity, the person one exact size. The person's numbers are then put together byte by
 * byte at fixed offsets, so the result depends neither on the machine's byte order nor on how
 * PERSON is padded in memory. Text fields can come out without a terminator, so the later steps
 * work with the field's size as a bound.
 */
#include "app/HostRecords.h"

#include "platform/base/Gbk.h"

#include <cstring>

namespace {

// Reads the little-endian numbers and the text fields of the hall's record at their offsets.
class LittleEndianReader {
public:
    // Borrows the bytes and knows no length: they must outlive the reader, and the caller must
    // have checked that every offset plus its field size stays inside them.
    explicit LittleEndianReader(const std::uint8_t* bytes) : m_bytes(bytes) {}
    std::uint32_t U32(std::size_t offset) const {
        // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
        // more shifted by 24 would reach the sign bit.
        return static_cast<std::uint32_t>(m_bytes[offset]) |
               static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8 |
               static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16 |
               static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24;
    }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    std::uint16_t U16(std::size_t offset) const {
        return static_cast<std::uint16_t>(m_bytes[offset] | m_bytes[offset + 1] << 8);
    }
    // The cast keeps the bit pattern: bytes FE FF read as 0xFFFE and become -2.
    std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    // The length comes from the field's own array type, so a changed field size in PERSON also
    // changes how much is read here. All N bytes are copied, with no search for a NUL.
    template <std::size_t N> void Text(char (&field)[N], std::size_t offset) const {
        std::memcpy(field, m_bytes + offset, N);
    }

private:
    const std::uint8_t* m_bytes;
};

template <std::size_t N>
bool FillBuffer(char (&buffer)[N], const std::vector<std::uint8_t>& bytes) {
    // Exactly N bytes are accepted: 100 bytes fill a GAMESTR completely and leave no terminating
    // NUL, which is why the text is later measured with a bound.
    if (bytes.size() > N) {
        return false;
    }
    std::memset(buffer, 0, N);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) {
        std::memcpy(buffer, bytes.data(), bytes.size());
    }
    return true;
}

template <std::size_t N>
void CopyField(char* target, std::size_t targetSize, const char (&source)[N]) {
    // Clearing the whole target first keeps the tail of an earlier, longer text from staying
    // behind the new one when a record is filled again.
    std::memset(target, 0, targetSize);
    CopyBounded(target, targetSize, source, N);
}

} // namespace

bool GameStrFromBytes(GAMESTR& record, const std::vector<std::uint8_t>& bytes) {
    return FillBuffer(record.str, bytes);
}

bool BigGameStrFromBytes(BIG_GAMESTR& record, const std::vector<std::uint8_t>& bytes) {
    return FillBuffer(record.str, bytes);
}

bool PersonFromBytes(PERSON& person, const std::vector<std::uint8_t>& bytes) {
    // This single check covers all the unchecked reads below: the last one takes bytes 282 and 283
    // of 284.
    if (bytes.size() != kPersonRecordSize) {
        return false;
    }
    const LittleEndianReader in(bytes.data());
    person.id = in.U32(0);
    in.Text(person.username, 4);
    in.Text(person.nickname, 38);
    person.sex = in.I16(72);
    person.priority = in.I16(74);
    person.forbidtype = in.U16(76);
    person.headpicid = in.I16(78);
    person.ismember = in.I16(80);
    person.level = in.I16(82);
    person.wealth = in.I32(84);
    person.money = in.I32(88);
    person.groupid = in.I16(92);
    // The offset jumps from 92 to 96 because the 16-bit groupid is followed by two padding bytes
    // before the next 32-bit number. The same gap follows networkspeed, is_permit_watch and
    // score_level.
    person.ip = in.I32(96);
    person.proxyip = in.I32(100);
    person.networkspeed = in.I16(104);
    person.link_num = in.I32(108);
    person.break_num = in.I32(112);
    person.startgame_num = in.I32(116);
    person.forceexit_num = in.I32(120);
    person.is_permit_watch = in.I16(124);
    person.gamescore = in.I32(128);
    person.winnum = in.I32(132);
    person.losenum = in.I32(136);
    person.equalnum = in.I32(140);
    person.score_level = in.I16(144);
    person.teamid = in.I32(148);
    person.status = in.I16(152);
    person.deskno = in.I16(154);
    person.seatno = in.I16(156);
    person.watchno = in.I16(158);
    in.Text(person.m_sSRemark, 160);
    in.Text(person.m_sDRemark, 200);
    in.Text(person.m_sCRemark, 220);
    in.Text(person.school_name, 240);
    in.Text(person.level_name, 260);
    person.ismyfriend = in.I16(280);
    person.ismydislike = in.I16(282);
    return true;
}

std::string GameStrText(const GAMESTR& record) {
    return std::string(record.str, BoundedLength(record.str));
}

std::string BigGameStrText(const BIG_GAMESTR& record) {
    return std::string(record.str, BoundedLength(record.str));
}

void PlayerRecordFromPerson(PlayerRecord& record, const PERSON& person) {
    record.id = person.id;
    // The source size goes along because a 34-byte name from the record may fill its field without
    // a NUL.
    CopyName(record.username, person.username, sizeof person.username);
    CopyName(record.nickname, person.nickname, sizeof person.nickname);
    record.sex = person.sex;
    record.priority = person.priority;
    record.forbidtype = person.forbidtype;
    record.headpicid = person.headpicid;
    record.ismember = person.ismember;
    record.level = person.level;
    record.wealth = person.wealth;
    record.money = person.money;
    record.groupid = person.groupid;
    record.ip = person.ip;
    record.proxyip = person.proxyip;
    record.networkspeed = person.networkspeed;
    record.link_num = person.link_num;
    record.break_num = person.break_num;
    record.startgame_num = person.startgame_num;
    record.forceexit_num = person.forceexit_num;
    record.is_permit_watch = person.is_permit_watch;
    record.gamescore = person.gamescore;
    record.winnum = person.winnum;
    record.losenum = person.losenum;
    record.equalnum = person.equalnum;
    record.score_level = person.score_level;
    record.teamid = person.teamid;
    record.status = person.status;
    record.deskno = person.deskno;
    record.seatno = person.seatno;
    record.watchno = person.watchno;
    CopyField(record.m_sSRemark, sizeof record.m_sSRemark, person.m_sSRemark);
    CopyField(record.m_sDRemark, sizeof record.m_sDRemark, person.m_sDRemark);
    CopyField(record.m_sCRemark, sizeof record.m_sCRemark, person.m_sCRemark);
    CopyField(record.school_name, sizeof record.school_name, person.school_name);
    CopyField(record.level_name, sizeof record.level_name, person.level_name);
    record.ismyfriend = person.ismyfriend;
    record.ismydislike = person.ismydislike;
}
