/*
 * Holds the three counters and the rule that the client's one moves only after the server's values
 * have arrived.
 */
#include "protocol/SequenceCounters.h"

#include "model/SharedWords.h"
#include "protocol/BodyRecords.h"
#include "protocol/ProtocolCheckValues.h"

std::int32_t m_nSequence_Client = ClientSequenceSeed;
std::int32_t m_nSequence_Comm = CommSequenceSeed;
std::int32_t m_nSequence_Server = 0;

void ResetSequences() {
    m_nSequence_Client = ClientSequenceSeed;
    m_nSequence_Comm = CommSequenceSeed;
    m_nSequence_Server = 0;
    SequencesReceived = 0;
    OpponentDisconnected = 0;
}

// After TakeInSequences stores a client value of 100, the next call returns 101; before that,
// repeated calls return the unchanged seed. 2147483647 steps to -2147483648.
std::int32_t StepClientSequence() {
    // The counter wraps like the server's 32-bit word; unsigned arithmetic keeps that defined.
    if (SequencesReceived)
        m_nSequence_Client =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nSequence_Client) + 1u);
    return m_nSequence_Client;
}

void TakeInSequences(const SequenceBody& body) {
    SequencesReceived = 1;
    m_nSequence_Client = body.client;
    m_nSequence_Comm = body.comm;
    m_nSequence_Server = body.server;
}
