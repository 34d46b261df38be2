#pragma once
// The frame delays of a GIF file, as its graphic control extensions give them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One delay (hundredths of a second) per graphic control extension, in file order, at most
// `maximum` of them. Nothing when the data is not a GIF or holds no such extension. The scan stops
// at the trailer, at the first malformed block or at the end of the data; it never reads past it.
std::optional<std::vector<std::uint32_t>>
ReadGifFrameDelays(const std::uint8_t* data, std::size_t size, std::size_t maximum = 1024);
