#pragma once
// The fixed point sets of the cross-shaped field, in the absolute frame. Each set is the union
// of one one-sided rule applied to (x, y) and to (y, x), so the four arms share one rule; the
// sets are computed once, at compile time, into a 17x17 table of flags.

#include <array>
#include <cstdint>

namespace BoardGeometry {

constexpr int kGridSize = 17;

enum CellFlag : std::uint8_t {
    kBoard = 1,
    kRailway = 2,
    kCamp = 4,
    kHeadquarters = 8,
};

namespace detail {

constexpr bool InRange(int value) {
    return value >= 0 && value < kGridSize;
}
constexpr bool OneOf(int value, int a, int b) {
    return value == a || value == b;
}
constexpr bool OneOf(int value, int a, int b, int c) {
    return value == a || value == b || value == c;
}
constexpr bool IsCentreLine(int value) {
    return OneOf(value, 6, 8, 10);
}

constexpr bool BoardOneSided(int a, int b) {
    return a >= 6 && a <= 10 && !(IsCentreLine(a) && OneOf(b, 7, 9)) &&
           !(OneOf(a, 7, 9) && b >= 6 && b <= 10);
}
constexpr bool BoardPoint(int x, int y) {
    return InRange(x) && InRange(y) && (BoardOneSided(x, y) || BoardOneSided(y, x));
}
constexpr bool RailwayOneSided(int a, int b) {
    const bool sideLine = a == 1 || a == 5 || a == 6 || a == 10 || a == 11 || a == 15;
    return (sideLine && b != 0 && b != 16) || (a == 8 && b >= 5 && b <= 11);
}
constexpr bool CampOneSided(int a, int b) {
    return (a == 8 && OneOf(b, 3, 13)) ||
           (OneOf(a, 7, 9) && (b == 2 || b == 4 || b == 12 || b == 14));
}
constexpr bool HeadquartersOneSided(int a, int b) {
    return OneOf(a, 0, 16) && OneOf(b, 7, 9);
}

constexpr std::array<std::uint8_t, kGridSize * kGridSize> BuildFlags() {
    std::array<std::uint8_t, kGridSize * kGridSize> flags{};
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) {
            if (!BoardPoint(x, y))
                continue;
            std::uint8_t cell = kBoard;
            if (RailwayOneSided(x, y) || RailwayOneSided(y, x))
                cell |= kRailway;
            if (CampOneSided(x, y) || CampOneSided(y, x))
                cell |= kCamp;
            if (HeadquartersOneSided(x, y) || HeadquartersOneSided(y, x))
                cell |= kHeadquarters;
            flags[static_cast<std::size_t>(y * kGridSize + x)] = cell;
        }
    return flags;
}

inline constexpr std::array<std::uint8_t, kGridSize* kGridSize> kFlags = BuildFlags();

} // namespace detail

constexpr std::uint8_t Flags(int x, int y) {
    return detail::InRange(x) && detail::InRange(y)
               ? detail::kFlags[static_cast<std::size_t>(y * kGridSize + x)]
               : 0;
}
constexpr bool IsBoardPoint(int x, int y) {
    return Flags(x, y) & kBoard;
}
constexpr bool IsRailwayPoint(int x, int y) {
    return Flags(x, y) & kRailway;
}
constexpr bool IsCampPoint(int x, int y) {
    return Flags(x, y) & kCamp;
}
constexpr bool IsHeadquartersPoint(int x, int y) {
    return Flags(x, y) & kHeadquarters;
}

// A grid point between two centre points that a straight railway run steps over.
constexpr bool IsCentreGap(int x, int y) {
    return (detail::IsCentreLine(x) && detail::OneOf(y, 7, 9)) ||
           (detail::IsCentreLine(y) && detail::OneOf(x, 7, 9));
}

} // namespace BoardGeometry
