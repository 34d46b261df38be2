/*
 * Gathers header decoding, the digest check and the length limit into one result; both verdicts
 * are only flags for the caller to act on.
 */
#include "protocol/ReceiveRules.h"

ReceivedHeader CheckReceivedHeader(std::span<const std::uint8_t, MessageHeaderSize> bytes) {
    const DecodedHeader decoded = DecodeMessageHeader(bytes);
    ReceivedHeader header;
    header.type = decoded.type;
    header.length = decoded.length;
    header.sequence = decoded.sequence;
    header.digestMatches = VerifyMessageHeader(bytes);
    header.lengthAccepted = IsAcceptedBodyLength(decoded.length);
    return header;
}
