#pragma once
// Wire forms of the model's records that travel in messages. The model keeps them in host order
// and knows nothing of the wire; their conversions live here.
//
// MoveRecord (20 bytes, 631): 0 int16 code | 2 int16 seat | 4 int16 result | 6 reserved(2)
//   | 8 int32 from | 12 int32 to | 16 int16 time | 18 int16 round
// LayoutRecord (160 bytes, 609): 0 int32 user id | 4 int16 seat | 6 reserved(2)
//   | 8 int32 point[25] | 108 int16 kind[25] | 158 reserved(2)
// NetPersonRecord (256 bytes, 3106 and 3107; received only): offsets in ModelRecordWire.cpp.
//   Its two names are read bounded to their 34-byte fields and always terminated.

#include "model/LayoutRecord.h"
#include "model/MoveRecord.h"
#include "model/NetPersonRecord.h"
#include "protocol/RecordWire.h"

#include <cstdint>
#include <span>

template <> inline constexpr std::size_t WireSize<MoveRecord> = 20;
void ReadFromWire(std::span<const std::uint8_t, 20> in, MoveRecord& record);
void WriteToWire(const MoveRecord& record, std::span<std::uint8_t, 20> out);

template <> inline constexpr std::size_t WireSize<LayoutRecord> = 160;
void ReadFromWire(std::span<const std::uint8_t, 160> in, LayoutRecord& record);
void WriteToWire(const LayoutRecord& record, std::span<std::uint8_t, 160> out);

template <> inline constexpr std::size_t WireSize<NetPersonRecord> = 256;
void ReadFromWire(std::span<const std::uint8_t, 256> in, NetPersonRecord& record);

// How many person records a person list of this body length carries, for every reader of the
// list: length / 256 when the length is a whole multiple of 256, else 0 (the list is ignored).
// The whole length counts, so a list of 128 people or more is read in full; the receive path's
// cap on body lengths (MaxReceivedBodyLength, ReceiveRules.h) bounds it. Read the entries with
// ParseBodyAt<NetPersonRecord>.
constexpr std::size_t PersonListCount(std::size_t bodyLength) {
    if (bodyLength % WireSize<NetPersonRecord> != 0)
        return 0;
    return bodyLength / WireSize<NetPersonRecord>;
}
