#pragma once
// The server's person record in host order, as the person-list and person-enter messages carry
// it (their wire form and its conversion belong to the protocol layer).

#include <cstdint>

struct NetPersonRecord {
    std::int32_t id = 0;
    char username[34] = {};
    char nickname[34] = {};
    std::int16_t sex = 0;
    std::int16_t headpicid = 0;
    std::int16_t ismember = 0;
    std::int16_t level = 0;
    std::int16_t priority = 0;
    std::int16_t forbidtype = 0;
    std::int32_t wealth = 0;
    std::int32_t money = 0;
    std::int32_t groupid = 0;
    std::int32_t ip = 0;
    std::int32_t proxyip = 0;
    std::int16_t networkspeed = 0;
    std::int32_t link_num = 0;
    std::int32_t break_num = 0;
    std::int32_t startgame_num = 0;
    std::int32_t forceexit_num = 0;
    std::int32_t value184 = 0; // converted but not used, except as a copy into PlayerRecord
    std::int16_t is_permit_watch = 0;
    std::int32_t gamescore = 0;
    std::int32_t winnum = 0;
    std::int32_t losenum = 0;
    std::int32_t equalnum = 0;
    std::int16_t score_level = 0;
    std::int32_t value212 = 0; // converted, not used
    std::int16_t status = 0;   // 4 player, anything else a watcher
    std::int16_t value218 = 0; // converted, not used
    std::int16_t seatno = 0;
    std::int16_t watchno = 0;
    std::int32_t value224[3] = {}; // converted, not used
};
