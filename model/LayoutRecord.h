#pragma once
// One player's deployment: 25 pieces, kind[i] standing on point[i]. The body of the layout
// message, and the content of a layout file (its 25 point-and-kind pairs).

#include <cstdint>

struct LayoutRecord {
    static constexpr int PieceCount = 25;

    std::int32_t userId = 0;
    std::int16_t seat = 0;
    std::int32_t point[PieceCount] = {}; // PointCode, absolute frame
    std::int16_t kind[PieceCount] = {};  // PieceKind

    bool operator==(const LayoutRecord&) const = default;
};
