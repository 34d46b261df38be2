/*
 * Answers what kind of point a coordinate is by asking BoardGeometry, and turns points between the
 * seats' views about the centre (8, 8), reading the global SeatCount at each call.
 */
#include "model/ArmyBoard.h"

#include "model/BoardGeometry.h"
#include "model/SharedWords.h"

bool CArmyBoard::IsBoardPoint(int x, int y) {
    return BoardGeometry::IsBoardPoint(x, y);
}
bool CArmyBoard::IsRailwayPoint(int x, int y) {
    return BoardGeometry::IsRailwayPoint(x, y);
}
bool CArmyBoard::IsCampPoint(int x, int y) {
    return BoardGeometry::IsCampPoint(x, y);
}
bool CArmyBoard::IsHeadquartersPoint(int x, int y) {
    return BoardGeometry::IsHeadquartersPoint(x, y);
}

bool CArmyBoard::IsValidPoint(CBasePoint point) const {
    return IsBoardPoint(point.GetX(), point.GetY());
}

CBasePoint CArmyBoard::RotatePoint(std::int16_t from, std::int16_t to, CBasePoint point) const {
    if (from == to)
        return point;
    const int seats = SeatCount;
    if (seats != 2 && seats != 4)
        return point;
    // Adding seats keeps the remainder from going negative: from 3 to 0 with four seats gives 1,
    // not -3.
    int turns = (to - from + seats) % seats;
    if (seats == 2 && turns == 1)
        turns = 2;
    const std::int16_t x = point.GetX();
    const std::int16_t y = point.GetY();
    // Starting from a copy keeps z. One turn takes (7, 16) to (16, 9), two to (9, 0), three to (0,
    // 7).
    CBasePoint turned = point;
    switch (turns) {
    case 1:
        turned.x = y;
        turned.y = static_cast<std::int16_t>(16 - x);
        break;
    case 2:
        turned.x = static_cast<std::int16_t>(16 - x);
        turned.y = static_cast<std::int16_t>(16 - y);
        break;
    case 3:
        turned.x = static_cast<std::int16_t>(16 - y);
        turned.y = x;
        break;
    default:
        break;
    }
    return turned;
}
