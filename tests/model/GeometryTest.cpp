/*
 * Checks the board's point sets, the point codes and the turning of points between seats. A table
 * of the field is parsed into sets and compared with the board's predicates over the 17 by 17
 * grid, so both must agree on points outside a set as well as inside. Turning depends on the
 * shared SeatCount, so those tests use the fixture that resets it, while the plain geometry needs
 * none.
 */
#include "ModelFixture.h"

#include "model/BasePoint.h"
#include "model/BoardGeometry.h"

#include <set>
#include <sstream>

namespace {

// The field row by row in the absolute frame: for each y the x values of each set.
struct Row {
    const char* board;
    const char* railway;
    const char* camps;
    const char* headquarters;
};
// The index is y. Row 6, with 0-6, 8 and 10-16, has 7 + 1 + 7 = 15 board points. Railway, camp and
// headquarters points are listed under board as well.
const Row kRows[17] = {
    {"6-10", "", "", "7 9"},
    {"6-10", "6-10", "", ""},
    {"6-10", "6 10", "7 9", ""},
    {"6-10", "6 10", "8", ""},
    {"6-10", "6 10", "7 9", ""},
    {"6-10", "6-10", "", ""},
    {"0-6 8 10-16", "1-6 8 10-15", "", ""},
    {"0-5 11-16", "1 5 11 15", "2 4 12 14", "0 16"},
    {"0-6 8 10-16", "1 5 6 8 10 11 15", "3 13", ""},
    {"0-5 11-16", "1 5 11 15", "2 4 12 14", "0 16"},
    {"0-6 8 10-16", "1-6 8 10-15", "", ""},
    {"6-10", "6-10", "", ""},
    {"6-10", "6 10", "7 9", ""},
    {"6-10", "6 10", "8", ""},
    {"6-10", "6 10", "7 9", ""},
    {"6-10", "6-10", "", ""},
    {"6-10", "", "", "7 9"},
};

// Ranges include both ends, and an empty string gives an empty set. A minus sign is read as a
// range mark, so negative values can't be written.
std::set<int> Parse(const char* text) {
    std::set<int> values;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto dash = item.find('-');
        // Without a dash, find gives npos and substr takes the whole item, so first and last are
        // the same number.
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int x = first; x <= last; ++x)
            values.insert(x);
    }
    return values;
}

} // namespace

TEST(Geometry, EverySetMatchesTheFieldTableOverTheWholeGrid) {
    int board = 0, railway = 0, camps = 0, headquarters = 0;
    for (int y = 0; y < 17; ++y) {
        const auto b = Parse(kRows[y].board), r = Parse(kRows[y].railway);
        const auto c = Parse(kRows[y].camps), h = Parse(kRows[y].headquarters);
        for (int x = 0; x < 17; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(CArmyBoard::IsBoardPoint(x, y), b.count(x) == 1);
            EXPECT_EQ(CArmyBoard::IsRailwayPoint(x, y), r.count(x) == 1);
            EXPECT_EQ(CArmyBoard::IsCampPoint(x, y), c.count(x) == 1);
            EXPECT_EQ(CArmyBoard::IsHeadquartersPoint(x, y), h.count(x) == 1);
            // Each bool adds 0 or 1. The totals catch a slip made alike in table and predicates:
            // two headquarters in each of rows 0, 7, 9 and 16 make 8.
            board += CArmyBoard::IsBoardPoint(x, y);
            railway += CArmyBoard::IsRailwayPoint(x, y);
            camps += CArmyBoard::IsCampPoint(x, y);
            headquarters += CArmyBoard::IsHeadquartersPoint(x, y);
        }
    }
    EXPECT_EQ(board, 129);
    EXPECT_EQ(railway, 73);
    EXPECT_EQ(camps, 20);
    EXPECT_EQ(headquarters, 8);
}

TEST(Geometry, PointsOffTheGridBelongToNoSet) {
    // One point just past each edge and one negative in both coordinates. The literal railway
    // search steps off the grid and relies on a false here.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{-1, 8}, {17, 8}, {8, -1}, {8, 17}, {-7, -7}}) {
        EXPECT_FALSE(CArmyBoard::IsBoardPoint(x, y));
        EXPECT_FALSE(CArmyBoard::IsRailwayPoint(x, y));
        EXPECT_FALSE(CArmyBoard::IsCampPoint(x, y));
        EXPECT_FALSE(CArmyBoard::IsHeadquartersPoint(x, y));
    }
}

TEST(Geometry, CentreGapsAreThePointsBetweenCentrePoints) {
    int gaps = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            if (BoardGeometry::IsCentreGap(x, y)) {
                ++gaps;
                EXPECT_FALSE(CArmyBoard::IsBoardPoint(x, y)) << x << "," << y;
            }
    // Centre points lie at 6, 8 and 10 both ways; 3 rows and 3 columns with 2 gaps each make 12.
    // (7, 7) lies only diagonally between them and is no gap.
    EXPECT_EQ(gaps, 12);
    EXPECT_TRUE(BoardGeometry::IsCentreGap(7, 6));
    EXPECT_TRUE(BoardGeometry::IsCentreGap(8, 9));
    EXPECT_FALSE(BoardGeometry::IsCentreGap(7, 7));
}

TEST(PointCodes, EncodeAndDecode) {
    EXPECT_EQ(CBasePoint(8, 16, 0).GetCode(), 816);
    EXPECT_EQ(CBasePoint(0, 7, 0).GetCode(), 7);
    // The code is z * 10000 + x * 100 + y, here 20000 + 300 + 4.
    EXPECT_EQ(CBasePoint(3, 4, 2).GetCode(), 20304);
    const CBasePoint decoded = CBasePoint::FromCode(816);
    EXPECT_EQ(decoded.GetX(), 8);
    EXPECT_EQ(decoded.GetY(), 16);
    EXPECT_EQ(decoded.GetZ(), 0);
    const CBasePoint any;
    EXPECT_EQ(any.XOfCode(20304), 3);
    EXPECT_EQ(any.YOfCode(20304), 4);
    EXPECT_EQ(any.ZOfCode(20304), 2);
    // Only x and y are compared: z differs here and the points still count as the same.
    EXPECT_TRUE(CBasePoint(5, 6, 0).IsSame(CBasePoint(5, 6, 1)));
    EXPECT_TRUE(CBasePoint(5, 6, 0).IsDifferent(CBasePoint(6, 5, 0)));
    CBasePoint copy;
    copy.CopyFrom(CBasePoint(1, 2, 3));
    EXPECT_EQ(copy.GetCode(), 30102);
}

class Rotation : public ModelTest {};

TEST_F(Rotation, OwnViewsIntoTheAbsoluteFrame) {
    SeatCount = 4;
    // Seat 1 maps (x, y) to (16 - y, x), seat 2 to (16 - x, 16 - y) and seat 3 to (y, 16 - x). So
    // seat 3's (8, 11) becomes (11, 8), code 1108.
    struct Case {
        std::int16_t seat;
        CBasePoint own;
        PointCode absolute;
    } cases[] = {
        {1, {7, 16}, 7},    // (0, 7)
        {2, {7, 16}, 900},  // (9, 0)
        {3, {7, 16}, 1609}, // (16, 9)
        {1, {8, 11}, 508},  // (5, 8)
        {3, {8, 11}, 1108}, // (11, 8)
        {0, {8, 11}, 811},
    };
    const CArmyBoard board;
    for (const Case& c : cases)
        EXPECT_EQ(board.RotatePoint(c.seat, 0, c.own).GetCode(), c.absolute) << c.seat;
    // With two seats, seat 1 sits opposite and gets the half turn. A half turn undoes itself, so
    // both seat orders give 900.
    SeatCount = 2;
    EXPECT_EQ(board.RotatePoint(1, 0, CBasePoint(7, 16)).GetCode(), 900);
    EXPECT_EQ(board.RotatePoint(0, 1, CBasePoint(7, 16)).GetCode(), 900);
}

TEST_F(Rotation, KeepsZAndInvertsBackAndForth) {
    SeatCount = 4;
    const CArmyBoard board;
    const CBasePoint point(6, 12, 3);
    for (std::int16_t seat = 0; seat < 4; ++seat) {
        const CBasePoint there = board.RotatePoint(seat, 0, point);
        EXPECT_EQ(there.GetZ(), 3);
        // Swapping the seats inverts the turn: seat 1 takes (6, 12) to (4, 6) and back. Comparing
        // whole codes, 30612, covers z too.
        EXPECT_EQ(board.RotatePoint(0, seat, there).GetCode(), point.GetCode());
    }
}

TEST_F(Rotation, SetsStayTheSameUnderEveryTurn) {
    SeatCount = 4;
    const CArmyBoard board;
    // Seat 0 is the absolute frame and turns nothing, so the loop starts at 1. Equal sets mean a
    // point can be tested in either frame.
    for (std::int16_t seat = 1; seat < 4; ++seat)
        for (std::int16_t y = 0; y < 17; ++y)
            for (std::int16_t x = 0; x < 17; ++x) {
                const CBasePoint turned = board.RotatePoint(seat, 0, CBasePoint(x, y));
                EXPECT_EQ(CArmyBoard::IsBoardPoint(x, y),
                          CArmyBoard::IsBoardPoint(turned.x, turned.y));
                EXPECT_EQ(CArmyBoard::IsRailwayPoint(x, y),
                          CArmyBoard::IsRailwayPoint(turned.x, turned.y));
                EXPECT_EQ(CArmyBoard::IsCampPoint(x, y),
                          CArmyBoard::IsCampPoint(turned.x, turned.y));
                EXPECT_EQ(CArmyBoard::IsHeadquartersPoint(x, y),
                          CArmyBoard::IsHeadquartersPoint(turned.x, turned.y));
            }
}

TEST_F(Rotation, WithoutAKnownSeatCountPointsStayPut) {
    const CArmyBoard board;
    // None of these counts turns a point; 716 stays 716 even for seat 3.
    for (const std::int16_t seats : {0, 1, 3, -4, 7}) {
        SeatCount = seats;
        EXPECT_EQ(board.RotatePoint(1, 0, CBasePoint(7, 16)).GetCode(), 716) << seats;
        EXPECT_EQ(board.RotatePoint(3, 3, CBasePoint(7, 16)).GetCode(), 716) << seats;
    }
}

TEST_F(Rotation, ValidPointsAreTheBoardPoints) {
    const CArmyBoard board;
    EXPECT_TRUE(board.IsValidPoint(CBasePoint(8, 8)));
    EXPECT_FALSE(board.IsValidPoint(CBasePoint(7, 7)));
    EXPECT_FALSE(board.IsValidPoint(CBasePoint(6, 7)));
    EXPECT_FALSE(board.IsValidPoint(CBasePoint(8, 9)));
    EXPECT_TRUE(board.IsValidPoint(CBasePoint(0, 6)));
    // (0, 6) is on the field, but the railway in rows 6 and 10 stops at x = 1 and x = 15.
    EXPECT_FALSE(CArmyBoard::IsRailwayPoint(0, 6));
    EXPECT_FALSE(CArmyBoard::IsRailwayPoint(16, 10));
    EXPECT_TRUE(CArmyBoard::IsRailwayPoint(1, 6));
    EXPECT_TRUE(CArmyBoard::IsRailwayPoint(15, 10));
    EXPECT_FALSE(CArmyBoard::IsRailwayPoint(8, 4));
    EXPECT_TRUE(CArmyBoard::IsRailwayPoint(8, 5));
}
