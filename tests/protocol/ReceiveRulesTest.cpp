/*
 * Sends headers built by BuildMessageHeader through CheckReceivedHeader and reads back type,
 * length and two separate verdicts, on the length and on the digest. A refused length is still
 * returned unchanged, and a failed digest leaves the other fields readable, so the caller decides
 * what each verdict means.
 */
#include "protocol/ReceiveRules.h"

#include "protocol/SequenceCounters.h"

#include <gtest/gtest.h>

namespace {

HeaderBytes ServerHeader(std::int16_t type, std::int32_t length) {
    MessageHeader header;
    header.type = type;
    header.length = length;
    return BuildMessageHeader(header);
}

TEST(ReceiveRules, LengthsOutsideTheCapAreRefused) {
    const struct {
        std::int32_t length;
        bool accepted;
    } cases[] = {
        {0, true},
        {1, true},
        {MaxReceivedBodyLength, true},
        {MaxReceivedBodyLength + 1, false},
        {-1, false},
        {-2147483647 - 1, false},
        {2147483647, false},
    };
    for (const auto& c : cases) {
        const ReceivedHeader header = CheckReceivedHeader(ServerHeader(631, c.length));
        EXPECT_EQ(header.lengthAccepted, c.accepted) << c.length;
        EXPECT_EQ(header.length, c.length);
        EXPECT_TRUE(header.digestMatches);
    }
}

TEST(ReceiveRules, AWrongDigestIsReportedNotFatal) {
    HeaderBytes bytes = ServerHeader(656, 112);
    bytes[20] ^= 1;
    const ReceivedHeader header = CheckReceivedHeader(bytes);
    EXPECT_FALSE(header.digestMatches);
    EXPECT_TRUE(header.lengthAccepted);
    EXPECT_EQ(header.type, 656);
    EXPECT_EQ(header.length, 112);
}

TEST(ReceiveRules, TypeAboveInt16IsKeptUnsigned) {
    // As an int16, -1 has the bits 0xFFFF; the received type is widened without its sign and comes
    // back as 65535.
    HeaderBytes bytes = ServerHeader(-1, 0);
    const ReceivedHeader header = CheckReceivedHeader(bytes);
    EXPECT_EQ(header.type, 0xFFFF);
    EXPECT_TRUE(header.digestMatches);
}

} // namespace
