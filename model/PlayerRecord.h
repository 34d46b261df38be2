#pragma once
// PlayerRecord: the player registry's copy of one person. The hall's person-list control reads
// it by pointer at fixed offsets, so its 376-byte layout binds byte for byte (checked below).

#include "platform/window/HostedPersonList.h"

#include <cstddef>
#include <cstdint>

struct NetPersonRecord;

struct PlayerRecord {
    std::uint32_t id;
    char username[34];
    char nickname[34];
    std::int16_t sex;
    std::int16_t headpicid;
    std::int16_t ismember;
    std::int16_t level;
    std::int16_t priority;
    std::uint16_t forbidtype;
    std::int32_t wealth;
    std::int32_t money;
    std::int32_t groupid;
    std::int32_t ip;
    std::int32_t proxyip;
    std::int16_t networkspeed;
    std::uint8_t reserved106[2];
    std::int32_t link_num;
    std::int32_t break_num;
    std::int32_t startgame_num;
    std::int32_t forceexit_num;
    std::int16_t is_permit_watch;
    std::uint8_t reserved126[2];
    std::int32_t gamescore;
    std::int32_t winnum;
    std::int32_t losenum;
    std::int32_t equalnum;
    std::int16_t score_level;
    std::uint8_t reserved146[2];
    std::int32_t teamid;
    std::int16_t status; // 4 player at a seat, 5 watcher
    std::int16_t deskno; // -1 none
    std::int16_t seatno; // 0..SeatCount-1, -1 none
    std::int16_t watchno;
    std::uint8_t reserved160[12]; // bytes 168..171 take an int32 of the network record
    char m_sSRemark[40];
    char m_sDRemark[20];
    char m_sCRemark[20];
    char school_name[34];
    char level_name[34];
    std::int32_t ismyfriend;
    std::int32_t ismydislike;
    std::uint8_t reserved328[44];
    std::int16_t colour; // the seat whose army this person commands; -1 until registered
    std::uint8_t reserved374[2];
};

static_assert(sizeof(PlayerRecord) == 376);
static_assert(offsetof(PlayerRecord, username) == 4 && offsetof(PlayerRecord, nickname) == 38);
static_assert(offsetof(PlayerRecord, sex) == 72 && offsetof(PlayerRecord, forbidtype) == 82);
static_assert(offsetof(PlayerRecord, wealth) == 84 && offsetof(PlayerRecord, proxyip) == 100);
static_assert(offsetof(PlayerRecord, networkspeed) == 104 &&
              offsetof(PlayerRecord, link_num) == 108);
static_assert(offsetof(PlayerRecord, forceexit_num) == 120);
static_assert(offsetof(PlayerRecord, is_permit_watch) == 124);
static_assert(offsetof(PlayerRecord, gamescore) == 128 && offsetof(PlayerRecord, equalnum) == 140);
static_assert(offsetof(PlayerRecord, score_level) == 144 && offsetof(PlayerRecord, teamid) == 148);
static_assert(offsetof(PlayerRecord, status) == 152 && offsetof(PlayerRecord, deskno) == 154);
static_assert(offsetof(PlayerRecord, seatno) == 156 && offsetof(PlayerRecord, watchno) == 158);
static_assert(offsetof(PlayerRecord, reserved160) == 160);
static_assert(offsetof(PlayerRecord, m_sSRemark) == 172 &&
              offsetof(PlayerRecord, m_sDRemark) == 212);
static_assert(offsetof(PlayerRecord, m_sCRemark) == 232);
static_assert(offsetof(PlayerRecord, school_name) == 252 &&
              offsetof(PlayerRecord, level_name) == 286);
static_assert(offsetof(PlayerRecord, ismyfriend) == 320 &&
              offsetof(PlayerRecord, ismydislike) == 324);
static_assert(offsetof(PlayerRecord, reserved328) == 328 && offsetof(PlayerRecord, colour) == 372);
// Where the person-list control reads a record.
static_assert(sizeof(PlayerRecord) == PersonRecordLayout::RecordBytes);
static_assert(offsetof(PlayerRecord, id) == PersonRecordLayout::Id);
static_assert(offsetof(PlayerRecord, username) == PersonRecordLayout::Username &&
              offsetof(PlayerRecord, nickname) == PersonRecordLayout::Nickname &&
              sizeof(PlayerRecord::username) == PersonRecordLayout::NameBytes);
static_assert(offsetof(PlayerRecord, sex) == PersonRecordLayout::Sex &&
              offsetof(PlayerRecord, headpicid) == PersonRecordLayout::HeadPicture &&
              offsetof(PlayerRecord, ismember) == PersonRecordLayout::Member);
static_assert(offsetof(PlayerRecord, gamescore) == PersonRecordLayout::Counts &&
              offsetof(PlayerRecord, equalnum) == PersonRecordLayout::Counts + 12);

// The longest login or display name a record keeps, in bytes, whichever source it comes from
// (the host's record, the server's, a game record).
constexpr std::size_t kNameLength = 32;
// Puts a name into a record's username or nickname field: at most kNameLength bytes of `text`,
// which need not be terminated within `available` bytes; the field is terminated and zero after
// the name.
void CopyName(char (&field)[34], const char* text, std::size_t available);

// A fresh record: desk, seat and watcher number -1, status 0, texts empty, everything else 0.
void InitPersonRecord(PlayerRecord& record);
// Every field but the colour. The login and display names are cut to kNameLength bytes, the
// school and level names to 20, the remarks to their fields; every text ends with a NUL in its
// field.
void CopyPlayerRecord(PlayerRecord& destination, const PlayerRecord& source);
// Takes the fields the server's record carries (the record already in host order), the names cut
// as CopyName cuts them; desk number, team, remarks, school and level names stay as they were.
void PlayerRecordFromNet(PlayerRecord& record, const NetPersonRecord& net);
