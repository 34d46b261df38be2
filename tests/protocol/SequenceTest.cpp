/*
 * Checks which sequence number an outgoing frame carries: FrameClientMessage writes the seed until
 * TakeInSequences has stored the server's values, and from then on steps the client counter once
 * for each frame. The counters live outside the fixture, so it resets them before and after each
 * test to keep one test's steps out of the next.
 */
#include "model/SharedWords.h"
#include "protocol/BodyRecords.h"
#include "protocol/MessageFrame.h"
#include "protocol/MessageHeader.h"
#include "protocol/ProtocolCheckValues.h"
#include "protocol/SequenceCounters.h"

#include <gtest/gtest.h>

namespace {

class SequenceTest : public testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetSequences();
    }
    void TearDown() override {
        ResetSharedWords();
        ResetSequences();
    }

    static std::int32_t SequenceOf(const std::vector<std::uint8_t>& frame) {
        // The span has a fixed extent, so the frame must hold at least MessageHeaderSize bytes.
        return DecodeMessageHeader(std::span<const std::uint8_t, MessageHeaderSize>(
                                       frame.data(), MessageHeaderSize))
            .sequence;
    }
};

TEST_F(SequenceTest, StartAtTheSeeds) {
    EXPECT_EQ(m_nSequence_Client, ClientSequenceSeed);
    EXPECT_EQ(m_nSequence_Comm, CommSequenceSeed);
    EXPECT_EQ(m_nSequence_Server, 0);
    EXPECT_EQ(SequencesReceived, 0);
}

TEST_F(SequenceTest, BeforeTheServersValuesEveryFrameCarriesTheSeed) {
    EXPECT_EQ(SequenceOf(FrameClientMessage(3001, {})), ClientSequenceSeed);
    EXPECT_EQ(SequenceOf(FrameClientMessage(3021, {})), ClientSequenceSeed);
    EXPECT_EQ(m_nSequence_Client, ClientSequenceSeed);
}

TEST_F(SequenceTest, AfterTheServersValuesEachFrameStepsByOne) {
    SequenceBody body;
    body.comm = 700;
    body.client = 41;
    body.server = 9;
    // The client value 41 counts as already used: the three frames below carry 42, 43 and 44.
    TakeInSequences(body);
    EXPECT_EQ(SequencesReceived, 1);
    EXPECT_EQ(m_nSequence_Comm, 700);
    EXPECT_EQ(m_nSequence_Server, 9);
    // The keep-alive that answers the sequence message is the first stepped frame.
    EXPECT_EQ(SequenceOf(FrameClientMessage(3011, {})), 42);
    EXPECT_EQ(SequenceOf(FrameClientMessage(631, {})), 43);
    EXPECT_EQ(SequenceOf(FrameClientMessage(631, {})), 44);
}

TEST_F(SequenceTest, StepWrapsAtTheTopOfInt32) {
    // Set by hand, so that stepping is on without a sequence message. One past 2147483647 is
    // expected to wrap to the lowest int32.
    SequencesReceived = 1;
    m_nSequence_Client = 2147483647;
    EXPECT_EQ(StepClientSequence(), -2147483647 - 1);
}

TEST_F(SequenceTest, ResetPutsBackSeedsAndFlags) {
    SequenceBody body;
    body.comm = 1;
    body.client = 2;
    body.server = 3;
    TakeInSequences(body);
    OpponentDisconnected = 1;
    StepClientSequence();
    ResetSequences();
    EXPECT_EQ(m_nSequence_Client, ClientSequenceSeed);
    EXPECT_EQ(m_nSequence_Comm, CommSequenceSeed);
    EXPECT_EQ(m_nSequence_Server, 0);
    EXPECT_EQ(SequencesReceived, 0);
    EXPECT_EQ(OpponentDisconnected, 0);
}

} // namespace
