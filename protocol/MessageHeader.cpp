/*
 * Converts headers between host order and wire bytes and computes the MD5 digests of header and
 * trailer. Building and verifying share ComputeHeaderDigest, so both hash the same fields. The
 * header takes its counter from shared state, the trailer from its caller.
 */
#include "protocol/MessageHeader.h"

#include "protocol/ProtocolCheckValues.h"
#include "protocol/SequenceCounters.h"
#include "protocol/WireBytes.h"

#include <algorithm>

static_assert(sizeof HeaderDigestText == 5, "the header digest text has 4 characters");

void InitMessageHeader(MessageHeader& header) {
    header = MessageHeader{};
}

MD5Digest ComputeHeaderDigest(std::span<const std::uint8_t, MessageHeaderSize> bytes) {
    // 2 type bytes, 8 of length and sequence together, 4 of text: 14, leaving out the text's NUL.
    std::uint8_t hashed[14];
    std::copy_n(bytes.begin(), 2, hashed);
    std::copy_n(bytes.begin() + 4, 8, hashed + 2);
    std::copy_n(HeaderDigestText, 4, hashed + 10);
    return MD5Buffer(hashed, sizeof hashed);
}

HeaderBytes BuildMessageHeader(MessageHeader& header) {
    header.sequence = m_nSequence_Client;
    HeaderBytes bytes = {};
    PutInt16(bytes, 0, header.type);
    PutInt32(bytes, 4, header.length);
    PutInt32(bytes, 8, header.sequence);
    // Type, length and sequence must already be in place, since the digest is taken from the wire
    // bytes.
    header.digest = ComputeHeaderDigest(bytes);
    std::copy(header.digest.begin(), header.digest.end(), bytes.begin() + 12);
    return bytes;
}

DecodedHeader DecodeMessageHeader(std::span<const std::uint8_t, MessageHeaderSize> bytes) {
    DecodedHeader header;
    // Type bytes FF FF read as 65535 here, not -1.
    header.type = GetUint16(bytes, 0);
    header.length = GetInt32(bytes, 4);
    header.sequence = GetInt32(bytes, 8);
    return header;
}

bool VerifyMessageHeader(std::span<const std::uint8_t, MessageHeaderSize> bytes) {
    const MD5Digest expected = ComputeHeaderDigest(bytes);
    return std::equal(expected.begin(), expected.end(), bytes.begin() + 12);
}

TrailerBytes MakeTrailerDigest(std::span<const std::uint8_t> body, std::int32_t clientSequence,
                               std::int32_t commSequence) {
    std::uint8_t counters[12];
    PutInt32(counters, 0, clientSequence);
    PutInt32(counters, 4, TrailerDigestConstant);
    PutInt32(counters, 8, commSequence);
    CMD5Checksum checksum;
    // An empty body adds nothing, so the digest then covers the 12 counter bytes alone.
    checksum.Update(body.data(), body.size());
    checksum.Update(counters, sizeof counters);
    const MD5Digest digest = checksum.Final();
    // The digest fills 16 of the 17 bytes; this zeroing supplies the last.
    TrailerBytes trailer = {};
    std::copy(digest.begin(), digest.end(), trailer.begin());
    return trailer;
}
