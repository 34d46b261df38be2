#pragma once
// CArmyBoard: the army-chess board. Its geometry tests use no state and are static; its valid
// points are the 129 board points; its rotation turns a point between the views of two seats.

#include "model/BaseBoard.h"

class CArmyBoard : public CBaseBoard {
public:
    CArmyBoard() = default;
    ~CArmyBoard() override = default;

    static bool IsBoardPoint(int x, int y);
    static bool IsRailwayPoint(int x, int y);
    static bool IsCampPoint(int x, int y);
    static bool IsHeadquartersPoint(int x, int y);

    bool IsValidPoint(CBasePoint point) const override;
    // Quarter turns g = (to - from + SeatCount) mod SeatCount, a g of 1 with two seats being a
    // half turn. While SeatCount is neither 2 nor 4 (0 until the host sets it, anything in a
    // file) a rotation between different seats leaves the point as it is.
    CBasePoint RotatePoint(std::int16_t from, std::int16_t to, CBasePoint point) const override;
};
