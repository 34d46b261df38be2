/*
 * Fills and copies the fixed-layout person record. InitPersonRecord gives the blank state,
 * CopyPlayerRecord takes over another record, and PlayerRecordFromNet overlays the server's fields
 * on what is already there. The latter two leave the colour alone, so the caller has to set it.
 */
#include "model/PlayerRecord.h"

#include "model/NetPersonRecord.h"
#include "platform/base/Gbk.h"

#include <cstring>
#include <type_traits>

// The memset and memcpy on whole records are valid only for a trivially copyable type, and the
// offsetof checks need standard layout.
static_assert(std::is_trivially_copyable_v<PlayerRecord> &&
              std::is_standard_layout_v<PlayerRecord>);

void CopyName(char (&field)[34], const char* text, std::size_t available) {
    static_assert(kNameLength < sizeof field);
    std::memset(field, 0, sizeof field);
    // A 34-byte source is limited to 32 bytes, a shorter one to its own size, so the read stays
    // inside the source.
    CopyBounded(field, sizeof field, text, available < kNameLength ? available : kNameLength);
}

void InitPersonRecord(PlayerRecord& record) {
    // Zeroes padding and reserved bytes as well, and must come before the -1 values it would
    // otherwise erase.
    std::memset(&record, 0, sizeof record);
    record.deskno = -1;
    record.seatno = -1;
    record.watchno = -1;
    record.colour = -1;
}

void CopyPlayerRecord(PlayerRecord& destination, const PlayerRecord& source) {
    // Copying onto itself would lose the texts, since each target is cleared before its source is
    // read.
    if (&destination == &source)
        return;
    // Saved because the memcpy overwrites the whole record, colour included.
    const std::int16_t colour = destination.colour;
    std::memcpy(&destination, &source, sizeof destination);
    destination.colour = colour;
    // The source's texts may lack a terminator; every copied text is cut and terminated.
    auto copyText = [](char* target, std::size_t field, const char* text, std::size_t limit) {
        std::memset(target, 0, field);
        CopyBounded(target, field, text, limit);
    };
    // These read from the source again, not from the bytes just copied, because clearing the
    // target destroys those.
    CopyName(destination.username, source.username, sizeof source.username);
    CopyName(destination.nickname, source.nickname, sizeof source.nickname);
    copyText(destination.school_name, sizeof destination.school_name, source.school_name, 20);
    copyText(destination.level_name, sizeof destination.level_name, source.level_name, 20);
    copyText(destination.m_sSRemark, sizeof destination.m_sSRemark, source.m_sSRemark,
             sizeof source.m_sSRemark);
    copyText(destination.m_sDRemark, sizeof destination.m_sDRemark, source.m_sDRemark,
             sizeof source.m_sDRemark);
    copyText(destination.m_sCRemark, sizeof destination.m_sCRemark, source.m_sCRemark,
             sizeof source.m_sCRemark);
}

void PlayerRecordFromNet(PlayerRecord& record, const NetPersonRecord& net) {
    record.id = static_cast<std::uint32_t>(net.id);
    CopyName(record.username, net.username, sizeof net.username);
    CopyName(record.nickname, net.nickname, sizeof net.nickname);
    record.sex = net.sex;
    record.headpicid = net.headpicid;
    record.ismember = net.ismember;
    record.level = net.level;
    record.priority = net.priority;
    // Keeps the 16 bits but reads them as unsigned: -1 becomes 65535.
    record.forbidtype = static_cast<std::uint16_t>(net.forbidtype);
    record.wealth = net.wealth;
    record.money = net.money;
    record.groupid = net.groupid;
    record.ip = net.ip;
    record.proxyip = net.proxyip;
    record.networkspeed = net.networkspeed;
    record.link_num = net.link_num;
    record.break_num = net.break_num;
    record.startgame_num = net.startgame_num;
    record.forceexit_num = net.forceexit_num;
    record.is_permit_watch = net.is_permit_watch;
    record.gamescore = net.gamescore;
    record.winnum = net.winnum;
    record.losenum = net.losenum;
    record.equalnum = net.equalnum;
    record.score_level = net.score_level;
    record.status = net.status;
    record.seatno = net.seatno;
    record.watchno = net.watchno;
    // The target is a byte array, so memcpy stores the int32 without a pointer cast; 160 + 8 puts
    // it at byte 168.
    std::memcpy(record.reserved160 + 8, &net.value184, sizeof net.value184);
    // The network record has no such marks, so every update from it clears both, even on a record
    // that had them set.
    record.ismyfriend = 0;
    record.ismydislike = 0;
}
