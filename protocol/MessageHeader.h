#pragma once
// The 32-byte header in front of every message and the 17-byte trailer after every body that
// the client sends, with their MD5 digests.
//
// Wire layout of the header (numbers big-endian):
//   0 int16 type | 2 reserved(2) | 4 int32 length | 8 int32 sequence | 12 digest(16) | 28
//   reserved(4)
// The length counts what follows the header: body + 17 on client frames, the body alone on the
// server's frames (which have no trailer). Reserved bytes are sent as 0 and ignored on receipt.

#include "protocol/MD5Checksum.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t MessageHeaderSize = 32;
inline constexpr std::size_t MessageTrailerSize = 17;
// What framing adds to a body on a client frame: header and trailer.
inline constexpr std::size_t ClientFrameOverhead = MessageHeaderSize + MessageTrailerSize;

using HeaderBytes = std::array<std::uint8_t, MessageHeaderSize>;
using TrailerBytes = std::array<std::uint8_t, MessageTrailerSize>;

// A header in host order. The record is never laid over wire bytes: BuildMessageHeader writes its
// wire form, and received bytes are read with DecodeMessageHeader.
struct MessageHeader {
    std::int16_t type = -1;
    std::int32_t length = 0;
    std::int32_t sequence = 0;
    MD5Digest digest = {};
};

// Type -1, length 0, everything else 0.
void InitMessageHeader(MessageHeader& header);

// The header digest over the wire bytes: MD5 of bytes 0-1 (type), 4-7 (length), 8-11 (sequence)
// and the 4 bytes of HeaderDigestText. Reserved bytes and the digest field itself are not hashed.
MD5Digest ComputeHeaderDigest(std::span<const std::uint8_t, MessageHeaderSize> bytes);

// Wire form of a header for sending: sets header.sequence to the current client counter
// (m_nSequence_Client), computes the digest into header.digest and returns the 32 bytes.
HeaderBytes BuildMessageHeader(MessageHeader& header);

// The fields of a received header, with the type taken as an unsigned 16-bit number. Nothing is
// checked here: CheckReceivedHeader (ReceiveRules.h) is the receive path's entry point.
struct DecodedHeader {
    std::uint16_t type = 0;
    std::int32_t length = 0;
    std::int32_t sequence = 0;
};
DecodedHeader DecodeMessageHeader(std::span<const std::uint8_t, MessageHeaderSize> bytes);

// Recomputes the digest of received header bytes and compares all 16 bytes.
bool VerifyMessageHeader(std::span<const std::uint8_t, MessageHeaderSize> bytes);

// The trailer of a client frame: MD5 over the body bytes as sent, then the client counter,
// TrailerDigestConstant and the comm counter, each 4 bytes big-endian; then one 0 byte. The
// counters are passed in so that the caller states which values the frame carries.
TrailerBytes MakeTrailerDigest(std::span<const std::uint8_t> body, std::int32_t clientSequence,
                               std::int32_t commSequence);
