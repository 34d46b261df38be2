#pragma once
// One player's deployment of 25 pieces: the body of the layout message and, as its 25
// point-and-kind pairs, the content of a layout file. Host order; the protocol layer converts
// the wire form field by field.

#include <cstdint>

struct LayoutRecord {
    static constexpr int kPieces = 25;

    std::uint32_t userid = 0;
    std::int16_t seat = 0;
    std::int32_t point[kPieces] = {}; // point codes
    std::int16_t kind[kPieces] = {};  // kind[i] stands on point[i]
};
