#pragma once
// The records the hall passes to the host object, in the hall's memory layout: GAMESTR and
// BIG_GAMESTR text buffers and the PERSON of one person at the table. On the bus they arrive as
// byte arrays; the readers here take those bytes, refuse what cannot be such a record, and
// never read past what arrived.

#include "model/PlayerRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GAMESTR {
    char str[100];
};
struct BIG_GAMESTR {
    char str[500];
};

struct PERSON {
    std::uint32_t id;
    char username[34];
    char nickname[34];
    std::int16_t sex;
    std::int16_t priority;
    std::uint16_t forbidtype;
    std::int16_t headpicid;
    std::int16_t ismember;
    std::int16_t level;
    std::int32_t wealth;
    std::int32_t money;
    std::int16_t groupid;
    std::int32_t ip;
    std::int32_t proxyip;
    std::int16_t networkspeed;
    std::int32_t link_num;
    std::int32_t break_num;
    std::int32_t startgame_num;
    std::int32_t forceexit_num;
    std::int16_t is_permit_watch;
    std::int32_t gamescore;
    std::int32_t winnum;
    std::int32_t losenum;
    std::int32_t equalnum;
    std::int16_t score_level;
    std::int32_t teamid;
    std::int16_t status; // 4 player at a seat, 5 watcher
    std::int16_t deskno;
    std::int16_t seatno;
    std::int16_t watchno;
    char m_sSRemark[40];
    char m_sDRemark[20];
    char m_sCRemark[20];
    char school_name[20];
    char level_name[20];
    std::int16_t ismyfriend;
    std::int16_t ismydislike;
};

// The size of a PERSON in the hall's memory (4-byte alignment, padding included).
constexpr std::size_t kPersonRecordSize = 284;

// A text buffer from the bus: the record's leading bytes, the rest zero. False (the record
// untouched) when the bytes are more than the record holds.
bool GameStrFromBytes(GAMESTR& record, const std::vector<std::uint8_t>& bytes);
bool BigGameStrFromBytes(BIG_GAMESTR& record, const std::vector<std::uint8_t>& bytes);
// A PERSON from exactly kPersonRecordSize bytes, numbers little-endian, padding ignored. False
// (the record untouched) for any other length.
bool PersonFromBytes(PERSON& person, const std::vector<std::uint8_t>& bytes);

// The text of a buffer: up to its first NUL, never past its end.
std::string GameStrText(const GAMESTR& record);
std::string BigGameStrText(const BIG_GAMESTR& record);

// Fills a player record from the hall's person: every field of the same name; groupid,
// ismyfriend and ismydislike widened with their sign; texts cut to their fields and terminated;
// the colour untouched.
void PlayerRecordFromPerson(PlayerRecord& record, const PERSON& person);
