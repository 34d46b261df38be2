#pragma once
// The layout of a skin's piece strip (config key "chesspiecefile"): a grid of equal cells, one
// row per owner seat 0 to 3 and one column per kind, column 0 holding the back of a piece. The
// asset generator draws the strip by this table and whatever draws pieces from a strip takes its
// columns from here, so the two agree. Header only and free of any library, so that the
// generator can include it.

#include <array>
#include <cstddef>

namespace PieceStrip {

constexpr int kColumns = 13;
constexpr int kRows = 4;

// The column of a piece kind (-2 flag, -1 mine, 0 bomb, 1 engineer up to 9 commander); 0 for any
// other kind (the face-down key included).
constexpr int ColumnOfKind(int kind) {
    constexpr std::array<int, 12> columns = {9, 11, 12, 8, 7, 6, 5, 4, 3, 2, 1, 10};
    return kind >= -2 && kind <= 9 ? columns[static_cast<std::size_t>(kind + 2)] : 0;
}

namespace detail {
// Every kind has a column of its own, and none shares column 0 with the back.
constexpr bool KindsFillColumnsOnce() {
    std::array<int, kColumns> uses{};
    for (int kind = -2; kind <= 9; ++kind) {
        const int column = ColumnOfKind(kind);
        if (column < 1 || column >= kColumns || ++uses[static_cast<std::size_t>(column)] > 1)
            return false;
    }
    return true;
}
} // namespace detail
static_assert(detail::KindsFillColumnsOnce());

} // namespace PieceStrip
