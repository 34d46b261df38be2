/*
 * Defines the global state words and puts them back to their start values, both from one macro
 * table. The table is expanded twice, once with a macro that emits a definition and once with one
 * that emits an assignment, so a row added to it is defined and reset without further edits.
 */
#include "model/SharedWords.h"

// One list gives every word its type and start value, for the definitions and for the reset.
#define JUNQI_SHARED_WORDS(WORD)                                                                   \
    WORD(std::int16_t, LocalMode, 1)                                                               \
    WORD(std::int16_t, PlayerRole, ROLE_PLAYER)                                                    \
    WORD(std::int16_t, GameState, 0)                                                               \
    WORD(std::int16_t, GameType, -1)                                                               \
    WORD(std::int16_t, SubType, -1)                                                                \
    WORD(std::int16_t, ServiceType, 0)                                                             \
    WORD(std::int16_t, HiddenPieces, -1)                                                           \
    WORD(std::int16_t, SeatCount, 0)                                                               \
    WORD(std::int16_t, DeskNo, 0)                                                                  \
    WORD(std::int16_t, RoomId, 0)                                                                  \
    WORD(std::int16_t, ReferenceSeat, 0)                                                           \
    WORD(std::int16_t, CatchUpMode, 1)                                                             \
    WORD(std::int16_t, PendingMoves, 0)                                                            \
    WORD(std::int16_t, Reconnecting, 0)                                                            \
    WORD(std::uint8_t, OpponentDisconnected, 0)                                                    \
    WORD(std::uint8_t, SequencesReceived, 0)                                                       \
    WORD(std::int16_t, MinSurrenderRound, 1)

// The GameType row, for example, expands to std::int16_t GameType = -1; at namespace scope.
#define JUNQI_DEFINE_WORD(type, name, start) type name = start;
JUNQI_SHARED_WORDS(JUNQI_DEFINE_WORD)
#undef JUNQI_DEFINE_WORD

void ResetSharedWords() {
// The type is left out on purpose: the GameType row becomes GameType = -1; and assigns the global.
// With the type in front it would declare a local of the same name, and the global would keep its
// old value.
#define JUNQI_RESET_WORD(type, name, start) name = start;
    JUNQI_SHARED_WORDS(JUNQI_RESET_WORD)
#undef JUNQI_RESET_WORD
}
