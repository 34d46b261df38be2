#pragma once
// The avatar record of the avatar messages (3110, 3111): one person's avatar show.
//
// 0 uint32 person id | 4 int32[5] (not used) | 24 int16 (not used) | 26 char[40] (not used)
// | 66 char[32] (not used) | 98 int16 (not used) | 100 char[40] show file name
// | 140 char[32] (not used) | 172 int16 show type (1 Flash movie, else image) | 174 reserved(2)

#include "protocol/RecordWire.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct AvatarShowRecord {
    static constexpr std::size_t ShowFileSize = 40;
    std::uint32_t personId = 0;
    std::int32_t numbers[5] = {};
    std::int16_t number24 = 0;
    char text26[40] = {};
    char text66[32] = {};
    std::int16_t number98 = 0;
    char showFile[ShowFileSize] = {};
    char text140[32] = {};
    std::int16_t showType = 0;
    bool operator==(const AvatarShowRecord&) const = default;
};
template <> inline constexpr std::size_t WireSize<AvatarShowRecord> = 176;
void ReadFromWire(std::span<const std::uint8_t, 176> in, AvatarShowRecord& record);
void WriteToWire(const AvatarShowRecord& record, std::span<std::uint8_t, 176> out);

// One avatar message carries at most this many records.
inline constexpr std::size_t MaxAvatarRecords = 64;

// The records of an avatar message body, counted on the body's real length (a trailing part
// shorter than a record is ignored). A body of more than MaxAvatarRecords records is refused
// (nullopt): the sender got it wrong and none of it is taken.
std::optional<std::vector<AvatarShowRecord>> ParseAvatarRecords(std::span<const std::uint8_t> body);

// A show file name names a file inside the show folder and nothing else: not empty, no folder
// separators, drive colons or "..", terminated within its field. Anything else falls back to
// the default avatar.
bool IsPlainShowFileName(const char (&name)[AvatarShowRecord::ShowFileSize]);
