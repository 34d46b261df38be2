#pragma once
// The process-wide words of the table: set by the host's calls, by the local start and by
// received messages, read everywhere. Game thread only.

#include <cstdint>

extern std::int16_t LocalMode;    // 1 local play (initial), 0 playing through the server
extern std::int16_t PlayerRole;   // ROLE_PLAYER (initial) or ROLE_WATCHER
extern std::int16_t GameState;    // 0 no round, 2 playing, 3 over, 4 ended by the server
extern std::int16_t GameType;     // key of the game-type registries, -1 until set
extern std::int16_t SubType;      // for the server and the advert address; -1 until set
extern std::int16_t ServiceType;  // the same
extern std::int16_t HiddenPieces; // -1 other seats' pieces face down (initial), 0 all shown
extern std::int16_t SeatCount;    // seats at the table; 0 until the host or a file sets it
extern std::int16_t DeskNo;       // table number
extern std::int16_t RoomId;       // room number

// The values of PlayerRole, the watch style the host gives. A person's record carries the same
// two values in its status: a player at a seat, or a watcher.
constexpr std::int16_t ROLE_PLAYER = 4;
constexpr std::int16_t ROLE_WATCHER = 5;

// The seat whose view is the model's absolute frame. It is 0 and never changes.
extern std::int16_t ReferenceSeat;

extern std::int16_t CatchUpMode;          // 1 normally, 2 while the server resends moves
extern std::int16_t PendingMoves;         // resent or replayed moves the board has not handled
extern std::int16_t Reconnecting;         // 1 while a reconnect is under way
extern std::uint8_t OpponentDisconnected; // a seated player went off line
extern std::uint8_t SequencesReceived;    // the server's sequence values have arrived
extern std::int16_t MinSurrenderRound;    // surrender is refused until the round exceeds it

// Puts every word back to its start value (tests, and a fresh table in one process).
void ResetSharedWords();
