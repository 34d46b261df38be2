/*
 * Pins the byte layout of the message header, the trailer digest and the whole client frame.
 * Expected bytes are put together by hand with Concat, TextBytes and DigestOf and compared with
 * what the protocol functions build, so a change in field order, byte order or digest input shows
 * up as a mismatch. The sequence counters are globals that building a header reads and may step,
 * so the fixture resets them around each test.
 */
#include "protocol/MessageHeader.h"
#include "model/SharedWords.h"
#include "protocol/MessageFrame.h"
#include "protocol/ProtocolCheckValues.h"
#include "protocol/SequenceCounters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The first argument is taken by value, so it can be extended and returned while the caller's own
// bytes stay as they were.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The size is given rather than measured, so no closing NUL gets into the hashed bytes.
Bytes TextBytes(const char* text, std::size_t size) {
    return Bytes(reinterpret_cast<const std::uint8_t*>(text),
                 reinterpret_cast<const std::uint8_t*>(text) + size);
}

Bytes DigestOf(const Bytes& bytes) {
    const MD5Digest digest = MD5Buffer(bytes.data(), bytes.size());
    return Bytes(digest.begin(), digest.end());
}

class MessageHeaderTest : public testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetSequences();
    }
    void TearDown() override {
        ResetSharedWords();
        ResetSequences();
    }
};

TEST_F(MessageHeaderTest, InitGivesTypeMinusOneAndZeros) {
    MessageHeader header;
    // The fields are filled with other values first, so that one which the init skipped would be
    // noticed.
    header.type = 5;
    header.length = 6;
    header.sequence = 7;
    header.digest[3] = 9;
    InitMessageHeader(header);
    EXPECT_EQ(header.type, -1);
    EXPECT_EQ(header.length, 0);
    EXPECT_EQ(header.sequence, 0);
    EXPECT_EQ(header.digest, MD5Digest{});
}

TEST_F(MessageHeaderTest, BuiltHeaderGoldenBytes) {
    // The server's sequences are not in yet, so the header takes this value as it stands, without
    // a step.
    m_nSequence_Client = 0x01020304;
    MessageHeader header;
    header.type = 631;
    header.length = 37;
    const HeaderBytes bytes = BuildMessageHeader(header);

    // The digest covers type, length, sequence and the check text: 14 bytes.
    const Bytes hashed = Concat({0x02, 0x77, 0x00, 0x00, 0x00, 0x25, 0x01, 0x02, 0x03, 0x04},
                                TextBytes(HeaderDigestText, 4));
    // The 32 bytes are type (2), reserved (2), length (4), sequence (4), digest (16) and reserved
    // (4). 631 is 0x0277 and 37 is 0x25. The reserved bytes are sent as zeros but left out of the
    // hash.
    const Bytes expected =
        Concat(Concat({0x02, 0x77, 0x00, 0x00, 0x00, 0x00, 0x00, 0x25, 0x01, 0x02, 0x03, 0x04},
                      DigestOf(hashed)),
               {0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(header.sequence, 0x01020304);
    EXPECT_EQ(Bytes(header.digest.begin(), header.digest.end()), DigestOf(hashed));
    EXPECT_TRUE(VerifyMessageHeader(bytes));
}

TEST_F(MessageHeaderTest, DecodeTakesTheTypeUnsigned) {
    HeaderBytes bytes = {};
    bytes[0] = 0xC3;
    bytes[1] = 0x50;
    bytes[4] = 0x00;
    bytes[5] = 0x01;
    bytes[6] = 0x02;
    bytes[7] = 0x03;
    bytes[8] = 0xFF;
    bytes[9] = 0xFF;
    bytes[10] = 0xFF;
    bytes[11] = 0xFE;
    const DecodedHeader header = DecodeMessageHeader(bytes);
    // Read as a signed 16-bit number, 0xC350 would be -15536; the decoded type must be 50000. The
    // sequence, in contrast, is signed: FF FF FF FE gives -2.
    EXPECT_EQ(header.type, 0xC350);
    EXPECT_EQ(header.length, 0x010203);
    EXPECT_EQ(header.sequence, -2);
}

TEST_F(MessageHeaderTest, DigestCoversEveryByteButTheReservedOnes) {
    MessageHeader header;
    header.type = 3011;
    header.length = 17;
    const HeaderBytes good = BuildMessageHeader(header);
    for (std::size_t index = 0; index < MessageHeaderSize; ++index) {
        HeaderBytes changed = good;
        changed[index] ^= 0x40;
        // Bytes 2, 3 and 28 to 31 may change without the header failing. A flipped bit in bytes 12
        // to 27 hits the stored digest itself and must fail like one in the hashed fields.
        const bool reserved = index == 2 || index == 3 || index >= 28;
        EXPECT_EQ(VerifyMessageHeader(changed), reserved) << "byte " << index;
    }
}

TEST_F(MessageHeaderTest, KeepAliveTrailerCoversTheTwelveCounterBytes) {
    const TrailerBytes trailer = MakeTrailerDigest({}, 0x11223344, -2);
    Bytes hashed = {0x11, 0x22, 0x33, 0x44};
    const auto constant = static_cast<std::uint32_t>(TrailerDigestConstant);
    // Appends the constant high byte first, between the client's number and the comm value. The
    // order of these three is part of the digest.
    for (int shift = 24; shift >= 0; shift -= 8)
        hashed.push_back(static_cast<std::uint8_t>(constant >> shift));
    hashed = Concat(hashed, {0xFF, 0xFF, 0xFF, 0xFE});
    // The trailer is the 16 digest bytes and one zero, 17 in all.
    EXPECT_EQ(Bytes(trailer.begin(), trailer.end()), Concat(DigestOf(hashed), {0x00}));
}

TEST_F(MessageHeaderTest, TrailerDigestStartsWithTheBodyAsSent) {
    const Bytes body = {0x02, 0x77, 0xAB};
    // The body comes first in the hash, so 3 + 12 = 15 bytes are covered here.
    const TrailerBytes trailer = MakeTrailerDigest(body, 1, 2);
    Bytes hashed = Concat(body, {0, 0, 0, 1});
    const auto constant = static_cast<std::uint32_t>(TrailerDigestConstant);
    for (int shift = 24; shift >= 0; shift -= 8)
        hashed.push_back(static_cast<std::uint8_t>(constant >> shift));
    hashed = Concat(hashed, {0, 0, 0, 2});
    EXPECT_EQ(Bytes(trailer.begin(), trailer.begin() + 16), DigestOf(hashed));
    EXPECT_EQ(trailer[16], 0);
}

TEST_F(MessageHeaderTest, ClientFrameIsHeaderBodyTrailer) {
    SequencesReceived = 1;
    m_nSequence_Client = 99;
    m_nSequence_Comm = 5;
    const Bytes body = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const Bytes frame = FrameClientMessage(631, body);
    // 32 header bytes, 20 body bytes and 17 trailer bytes. The length field counts body and
    // trailer, hence 37 below.
    ASSERT_EQ(frame.size(), 69u);
    EXPECT_EQ(m_nSequence_Client, 100);

    std::span<const std::uint8_t, MessageHeaderSize> header(frame.data(), MessageHeaderSize);
    EXPECT_TRUE(VerifyMessageHeader(header));
    const DecodedHeader decoded = DecodeMessageHeader(header);
    EXPECT_EQ(decoded.type, 631);
    EXPECT_EQ(decoded.length, 37);
    EXPECT_EQ(decoded.sequence, 100);
    EXPECT_EQ(Bytes(frame.begin() + 32, frame.begin() + 52), body);
    // Header and trailer must use the same stepped number: 99 becomes 100 once per frame, not once
    // for each part.
    const TrailerBytes trailer = MakeTrailerDigest(body, 100, 5);
    EXPECT_EQ(Bytes(frame.begin() + 52, frame.end()), Bytes(trailer.begin(), trailer.end()));
}

} // namespace
