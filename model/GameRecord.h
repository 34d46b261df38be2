#pragma once
// A recorded game in memory: the players, the starting position of every piece and the moves.
// Texts are GBK.

#include "model/MoveRecord.h"

#include <cstdint>
#include <string>
#include <vector>

struct GameRecord {
    static constexpr int kMaxPlayers = 4;
    static constexpr int kStartEntries = 100;

    double version = 1.0;
    std::string names[kMaxPlayers]; // the file holds the first two
    std::int16_t unused1 = 0;
    std::int32_t unused2 = 0;
    std::int16_t playerCount = 0;
    std::int32_t playerIds[kMaxPlayers] = {};
    std::int16_t playerColours[kMaxPlayers] = {};
    std::int16_t unused3[3] = {};
    // Entries whose code is no board point are empty.
    std::int32_t startCodes[kStartEntries] = {};
    std::int16_t startKinds[kStartEntries] = {};
    std::int16_t startOwners[kStartEntries] = {};
    std::vector<MoveRecord> moves;
};
