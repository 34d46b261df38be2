#pragma once
// The example game: a four-seat round played through the army-chess rules by a seeded policy,
// so that it shows what a replay can show: railway runs, every fight outcome, an army given up,
// and a taken flag that puts the second army of a partnership out and ends the round.
//
// The game uses the table's shared objects (board model, board, player registry, shared words)
// and leaves them released and reset, as a fresh process has them. Game thread only.

#include "model/GameRecord.h"

#include <cstdint>
#include <string>

namespace examplegen {

// What one move of the example game showed; the play keeps going until each has happened.
enum class Outcome : int {
    RailwayRun,     // a run of three railway steps or more
    AttackerWins,   // a higher officer takes a lower one
    DefenderWins,   // the attacker is the lower officer and falls
    BothFall,       // equal kinds
    BombAttacks,    // a bomb attacks: both removed
    BombHit,        // a piece attacks a bomb: both removed
    OfficerOnMine,  // an officer attacks a mine: both removed
    EngineerOnMine, // an engineer clears a mine
    ArmyGivenUp,    // a seat gives up: its army is out
    FlagTaken,      // the last move: the round is over
    Count
};

struct ExampleGame {
    GameRecord record;
    // By Outcome: how many moves showed it.
    int outcomes[static_cast<int>(Outcome::Count)] = {};
};

// The game of the seed. Its moves are empty when the play did not show every outcome and end
// with the taken flag within its move limit; the committed seed does both.
ExampleGame PlayExampleGame(std::uint64_t seed);

// The seed of the committed example game, and its file name in examples/.
constexpr std::uint64_t kExampleSeed = 7;
constexpr const char* kGameFile = "four-players.jqr";

// Writes the record through the model's record writer; false when the file cannot be written.
bool WriteGameRecord(const GameRecord& record, const std::string& gbkPath);

} // namespace examplegen
