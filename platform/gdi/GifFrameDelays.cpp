/*
 * Walks the blocks of a GIF in file order without decoding pixels, collecting the delay from each
 * graphic control extension. Every other block is stepped over by its stated length, so one wrong
 * length would misplace all that follows. When the walk stops early, the delays found so far are
 * still returned.
 */
#include "platform/gdi/GifFrameDelays.h"

#include <cstring>

namespace {

// Skips a chain of data sub-blocks at `at`; false when it runs off the end.
bool SkipSubBlocks(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    while (at < size) {
        const std::size_t length = data[at];
        ++at;
        if (length == 0)
            return true;
        // Comparing with the bytes left avoids computing at + length beyond the data.
        if (length > size - at)
            return false;
        at += length;
    }
    return false;
}

} // namespace

std::optional<std::vector<std::uint32_t>>
ReadGifFrameDelays(const std::uint8_t* data, std::size_t size, std::size_t maximum) {
    if (!data || size < 13 ||
        (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return std::nullopt;
    std::size_t at = 13;
    const std::uint8_t screenFlags = data[10];
    // Low bits of 7 give 3 * 256 = 768 bytes of colour table, so blocks start at 781; a start past
    // the end just skips the loop.
    if (screenFlags & 0x80)
        at += 3u * (2u << (screenFlags & 7));
    std::vector<std::uint32_t> delays;
    while (at < size && delays.size() < maximum) {
        const std::uint8_t introducer = data[at++];
        if (introducer == 0x3B)
            break;
        if (introducer == 0x21) {
            if (at >= size)
                break;
            const std::uint8_t label = data[at++];
            // A control extension with another block length yields no delay and is skipped like
            // other extensions.
            if (label == 0xF9 && at + 5 <= size && data[at] == 4) {
                // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300, or three seconds.
                delays.push_back(data[at + 2] | (data[at + 3] << 8));
                at += 5;
                if (at < size && data[at] == 0)
                    ++at;
                continue;
            }
            if (!SkipSubBlocks(data, size, at))
                break;
        } else if (introducer == 0x2C) {
            if (size - at < 9)
                break;
            const std::uint8_t imageFlags = data[at + 8];
            at += 9;
            if (imageFlags & 0x80) {
                const std::size_t table = 3u * (2u << (imageFlags & 7));
                if (table > size - at)
                    break;
                at += table;
            }
            if (at >= size)
                break;
            ++at; // the LZW minimum code size
            if (!SkipSubBlocks(data, size, at))
                break;
        } else {
            break;
        }
    }
    if (delays.empty())
        return std::nullopt;
    return delays;
}
