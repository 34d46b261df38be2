#pragma once
// The 500-move record the replay benchmarks load: two armies in their areas, then moves that
// shuttle pieces between the front rows and the centre, so that every move is a plain step.

#include "model/GameRecord.h"
#include "model/MoveRecord.h"
#include "model/ResumeManager.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"

#include <cstdint>
#include <string>

// Writes the record to the file of the game's own (GBK, backslashed or not) path.
inline void WriteShuttleRecord(const std::string& gamePath) {
    GameRecord record;
    record.names[0] = "red";
    record.names[1] = "blue";
    record.playerCount = 2;
    record.playerColours[1] = 1;
    for (int i = 0; i < 25; ++i) {
        const int x = CResumeManager::kLayoutCells[i][0];
        const int y = CResumeManager::kLayoutCells[i][1];
        record.startCodes[i] = x * 100 + y;
        record.startKinds[i] = static_cast<std::int16_t>(1 + i % 9);
        record.startCodes[25 + i] = (16 - x) * 100 + (16 - y);
        record.startOwners[25 + i] = 1;
        record.startKinds[25 + i] = static_cast<std::int16_t>(1 + i % 9);
    }
    for (int i = 0; i < 500; ++i) {
        MoveRecord move;
        move.code = MOVE_STEP;
        move.seat = static_cast<std::int16_t>(i % 2);
        move.round = static_cast<std::int16_t>(1 + i / 2);
        const bool out = (i / 2) % 2 == 0;
        const int x = 6 + (i / 4) % 5;
        const int from = move.seat == 0 ? (out ? 11 : 10) : (out ? 5 : 6);
        const int to = move.seat == 0 ? (out ? 10 : 11) : (out ? 6 : 5);
        move.from = x * 100 + from;
        move.to = x * 100 + to;
        record.moves.push_back(move);
    }
    CFile file;
    file.Open(gamePath.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store);
    CResumeManager::Instance()->SerializeRecord(archive, record);
    archive.Close();
}
