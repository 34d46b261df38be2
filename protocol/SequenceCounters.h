#pragma once
// The connection's sequence counters: process-wide words, game thread only, host order in memory.
// SequencesReceived (model/SharedWords.h) tells whether the server's values have replaced the
// seeds.

#include <cstdint>

struct SequenceBody;

// Carried in the header and the trailer digest of every client frame; starts at
// ClientSequenceSeed and is stepped before each send only once SequencesReceived is set.
extern std::int32_t m_nSequence_Client;
// Enters every trailer digest; starts at CommSequenceSeed; the client never steps it.
extern std::int32_t m_nSequence_Comm;
// The server's own value from its sequence message; kept, read by nothing else.
extern std::int32_t m_nSequence_Server;

// Seeds back, server value 0, SequencesReceived 0 and OpponentDisconnected 0. The connection
// code calls it after a failed connect and before each reconnect.
void ResetSequences();

// The counter step of one client frame, made before its trailer and header: +1 once the
// server's values have arrived, nothing before (every frame then carries the seed). Returns the
// value the frame carries.
std::int32_t StepClientSequence();

// Takes in the server's sequence message (already parsed into host order): the three counters
// take its values and SequencesReceived becomes 1. The caller sends the keep-alive right after,
// as the first frame stepped under the new counters.
void TakeInSequences(const SequenceBody& body);
