#pragma once
// The rules for bytes from the wire, decided here once for every receiver.
//
// - A header is checked before anything of it is used: its digest is verified (a mismatch is
//   reported by the caller and the frame is still processed), and its length must lie in
//   0..MaxReceivedBodyLength; a length outside that range sizes nothing and the connection is
//   broken, since the stream can no longer be framed.
// - A receiver that needs a record takes it with ParseBody (RecordWire.h): a body shorter than
//   the record is refused and the message dropped by that receiver (it still releases it once).
// - Text fields of received records are copied bounded to their field and always terminated
//   (GetTextField, WireBytes.h); lengths inside records are cut to the text actually stored.

#include "protocol/MessageHeader.h"

#include <cstdint>
#include <span>

// The largest body the client accepts from the server: 1 MiB. The biggest fixed record is
// 800 bytes and a full person list of a table is a few kilobytes, so this leaves ample room.
inline constexpr std::int32_t MaxReceivedBodyLength = 1 << 20;

struct ReceivedHeader {
    std::uint16_t type = 0;      // unsigned 16 bits, as the server's number
    std::int32_t length = 0;     // body bytes that follow; 0 means the next header follows
    std::int32_t sequence = 0;   // the server's own; not interpreted
    bool digestMatches = false;  // false: report it, then process the frame as usual
    bool lengthAccepted = false; // false: break the connection; length must size nothing
};

// Checks and decodes the 32 bytes of a received header.
ReceivedHeader CheckReceivedHeader(std::span<const std::uint8_t, MessageHeaderSize> bytes);

// The length rule alone, for a length already decoded.
constexpr bool IsAcceptedBodyLength(std::int32_t length) {
    return length >= 0 && length <= MaxReceivedBodyLength;
}
