#pragma once
// One move and its outcome: the body of the move message, the unit of a game record, and what
// the board model applies step by step (step = round * SeatCount + seat).

#include <cstdint>

// MoveCode, the kind of record.
constexpr std::int16_t MOVE_NONE = -1;
constexpr std::int16_t MOVE_STEP = 1;
constexpr std::int16_t MOVE_FORFEIT = 3;  // the turn was forfeited by a time-out
constexpr std::int16_t MOVE_ARMY_OUT = 5; // the seat's army is out

// FightResult, the result field of a code-1 record resolved by the server.
constexpr std::int16_t FIGHT_PLAIN = 0;         // plain move to an empty point
constexpr std::int16_t FIGHT_BOTH_REMOVED = 1;  // both pieces removed
constexpr std::int16_t FIGHT_ATTACKER_WINS = 2; // defender removed, attacker moves in
constexpr std::int16_t FIGHT_DEFENDER_WINS = 3; // attacker removed
constexpr std::int16_t FIGHT_FLAG_TAKEN = 4;    // like 2, and the piece taken is the flag
// Both removed, flags shown: the low 16 bits of from and to are the points, the high 16 bits
// (when above 0) the points where the attacker's and the defender's flags stand.
constexpr std::int16_t FIGHT_BOTH_REMOVED_FLAGS_SHOWN = 5;
constexpr std::int16_t FIGHT_BOTH_REMOVED_IF_PRESENT = 6; // as 1 when a piece is still at from

// Reasons of a code-5 record.
constexpr std::int16_t ARMY_OUT_GAVE_UP = 652;
constexpr std::int16_t ARMY_OUT_THIRD_TIMEOUT = 653;

struct MoveRecord {
    std::int16_t code = MOVE_NONE;
    std::int16_t seat = 0;   // the mover's colour
    std::int16_t result = 0; // see above; a client's move carries the moving piece's kind
    std::int32_t from = 0;   // PointCode, absolute frame
    std::int32_t to = 0;     // PointCode, absolute frame
    std::int16_t time = 0;   // the mover's elapsed seconds on the turn clock
    std::int16_t round = 0;  // the mover's round number

    // The points the move went between: for a result-5 record the low halves of from and to,
    // for any other record the fields as they are. Readers that take the fields raw on purpose
    // (the army-out decision of a local replay) read from and to directly.
    constexpr std::int32_t FromPoint() const;
    constexpr std::int32_t ToPoint() const;

    bool operator==(const MoveRecord&) const = default;
};

// The point codes a result-5 record carries in the low halves of from and to.
constexpr std::int32_t LowPointCode(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}
// The flag points a result-5 record carries in the high halves (0: none).
constexpr std::int32_t HighPointCode(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) >> 16);
}

constexpr std::int32_t MoveRecord::FromPoint() const {
    return result == FIGHT_BOTH_REMOVED_FLAGS_SHOWN ? LowPointCode(from) : from;
}
constexpr std::int32_t MoveRecord::ToPoint() const {
    return result == FIGHT_BOTH_REMOVED_FLAGS_SHOWN ? LowPointCode(to) : to;
}
