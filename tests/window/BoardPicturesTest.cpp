// The board window as the Qt backend shows it (offscreen, the project's fonts), compared pixel
// for pixel with pictures this test draws itself from the skin's files: the background under the
// board rectangle, the piece strip's cells, the 3-pixel outlines and the trail's arrow icons.
// Compiled with a UTF-8 execution character set (it includes Qt).
#include "BoardFixture.h"

#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/window/Region.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <map>

namespace {

using Table = BoardTable<QtWindowHarness>;

// The colour of the view behind the board, seen wherever the board's outline cuts a corner away.
constexpr std::uint32_t kViewPixel = 0xFF203040u;
constexpr QRgb kOutline = qRgb(255, 20, 20);

QString SkinFile(const char* name) {
    return QString(JUNQI_SOURCE_DIR) + "/skin/image/1024/" + name;
}

// The strip column of each kind, face-down pieces in column 0.
int Column(const CBasePiece& piece) {
    // A kind that is not in the table falls back to column 0, the same as a face-down piece. Kind
    // 9 is column 10 face up and column 0 face down.
    static const std::map<int, int> columns = {{-2, 9}, {-1, 11}, {0, 12}, {1, 8}, {2, 7}, {3, 6},
                                               {4, 5},  {5, 4},   {6, 3},  {7, 2}, {8, 1}, {9, 10}};
    const auto found = columns.find(piece.GetKind());
    return piece.IsVisible() == 1 && found != columns.end() ? found->second : 0;
}

class BoardPicturesTest : public ::testing::Test {
protected:
    void TearDown() override { table.Close(); }

    // Opens the table in network mode with the user at the seat given by colour. The view's
    // background is set afterwards because the table creates that window while opening.
    void Open(std::int16_t seats, std::int16_t colour) {
        InstallQtPainting();
        table.Open(seats, 0);
        table.view.SetBackgroundPixel(kViewPixel);
        table.view.Invalidate();
        for (std::int16_t seat = 0; seat < seats; ++seat)
            Table::Seat(seat, 100u + static_cast<std::uint32_t>(seat), "p", seat == colour);
        m_colour = colour;
    }

    // The absolute point in the user's view, turned as the model turns a seat's view.
    CBasePoint View(CBasePoint absolute) const {
        // The turn comes from the model itself, so these pictures check that the window agrees
        // with the model, not the rotation on its own.
        CArmyBoard model;
        return model.RotatePoint(0, m_colour, absolute);
    }
    // Cells are 40 pixels apart across and 35 down: view point (10, 11) has its centre at (420,
    // 405).
    static QPoint Centre(CBasePoint view) {
        return QPoint(20 + 40 * view.GetX(), 20 + 35 * view.GetY());
    }
    // Both ends are inclusive and clipped to the image, so outlines near an edge need no care from
    // the caller.
    static void Fill(QImage& image, int left, int top, int right, int bottom, QRgb colour) {
        for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
                image.setPixel(x, y, colour);
    }
    // A closed 36 x 28 rectangle around the cell's centre, 3 pixels wide.
    void Outline(QImage& image, PointCode code) const {
        const QPoint c = Centre(View(CBasePoint::FromCode(code)));
        // Each side is a band from one pixel outside the rectangle's line to one inside. A centre
        // of (420, 405) gives lines at x 402 and 438 and y 391 and 419, so the painted outline
        // spans 401 to 439 and 390 to 420.
        const int l = c.x() - 18, t = c.y() - 14, r = l + 36, b = t + 28;
        Fill(image, l - 1, t - 1, r + 1, t + 1, kOutline);
        Fill(image, r - 1, t - 1, r + 1, b + 1, kOutline);
        Fill(image, l - 1, b - 1, r + 1, b + 1, kOutline);
        Fill(image, l - 1, t - 1, l + 1, b + 1, kOutline);
    }
    static void Blend(QImage& image, const QImage& icon, int left, int top) {
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                if (left + x < 0 || top + y < 0 || left + x >= image.width() ||
                    top + y >= image.height())
                    continue;
                // The icon's colours are already multiplied by their alpha, so only the background
                // is scaled, by 255 minus alpha. Adding 127 rounds to nearest: a background of 200
                // under alpha 128 keeps (200 * 127 + 127) / 255 = 100.
                const QRgb s = icon.pixel(x, y); // premultiplied
                const QRgb d = image.pixel(left + x, top + y);
                const int keep = 255 - qAlpha(s);
                const auto mix = [keep](int sc, int dc) {
                    return std::min(255, sc + (dc * keep + 127) / 255);
                };
                image.setPixel(left + x, top + y,
                               qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)),
                                    mix(qBlue(s), qBlue(d))));
            }
    }
    // Only the signs of the step count, so a long move has the same arrow as a short one. Right
    // and up, (1, -1), picks row 0, column 2: icon 207. No movement gives 0, which the caller
    // skips.
    static int ArrowId(int dx, int dy) {
        const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        const int ids[3][3] = {{353, 204, 207}, {352, 0, 203}, {354, 205, 206}};
        return ids[sy + 1][sx + 1];
    }

    // What the board must show: the skin's background under the board rectangle inside the
    // 12-corner outline (the view's pixels outside it), the pieces, the outlines and the trail.
    QImage Expected() const {
        const QImage background =
            QImage(SkinFile("frmback4.bmp")).convertToFormat(QImage::Format_RGB32);
        const QImage strip = QImage(SkinFile("chess.bmp")).convertToFormat(QImage::Format_RGB32);
        QImage board(680, 600, QImage::Format_RGB32);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 680; ++x)
                board.setPixel(x, y, background.pixel(6 + x, 36 + y));
        for (const auto& [code, piece] : Table::Diagram()->GetPositions()) {
            // The strip has rows for owners 0 to 3 only.
            if (piece->GetOwner() < 0 || piece->GetOwner() > 3)
                continue;
            // A piece is a 36 x 28 cell of the strip, with its column from the kind and its row
            // from the owner. Column 10 of owner 1 starts at (360, 28).
            const QPoint c = Centre(View(CBasePoint::FromCode(code)));
            const int column = Column(*piece);
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 36; ++x)
                    board.setPixel(c.x() - 18 + x, c.y() - 14 + y,
                                   strip.pixel(column * 36 + x, piece->GetOwner() * 28 + y));
        }
        const CRecordingBoardWindow* window = table.Board();
        // Blinking hides the last move alone; the selection is drawn in both phases.
        if (!window->IsBlinkHidden())
            for (const PointCode code : window->m_vecLastMove)
                Outline(board, code);
        for (const PointCode code : window->m_vecSelection)
            Outline(board, code);
        const std::vector<PointCode>& path = window->m_vecMovePath;
        // Each step puts its arrow on the point it arrives at, so the first point has none and a
        // path of n points gives n - 1 arrows.
        for (std::size_t i = 1; i < path.size(); ++i) {
            const CBasePoint from = View(CBasePoint::FromCode(path[i - 1]));
            const CBasePoint to = View(CBasePoint::FromCode(path[i]));
            // The direction is taken after turning both points into the user's view, so the arrows
            // turn with the board.
            const int id = ArrowId(to.GetX() - from.GetX(), to.GetY() - from.GetY());
            if (id == 0)
                continue;
            const QImage icon =
                QImage(QString(JUNQI_SOURCE_DIR) + "/res/icons/" + QString::number(id) + ".ico")
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(icon.size(), QSize(24, 24));
            const QPoint c = Centre(to);
            Blend(board, icon, c.x() - 12, c.y() - 12);
        }
        // The outline the skin gives, relative to the board's place.
        std::vector<POINT> corners(GetSkin()->ptVertex.begin(), GetSkin()->ptVertex.end());
        // The corners move by the same (6, 36) by which the background was read, which puts them
        // in the board's own coordinates.
        for (POINT& corner : corners) {
            corner.x -= 6;
            corner.y -= 36;
        }
        CRgn shape;
        EXPECT_TRUE(shape.CreatePolygonRgn(corners.data(), 12, WINDING));
        // Comes last so that it also cuts off any piece, outline or arrow reaching past the shape.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 680; ++x)
                if (!shape.PtInRegion(x, y))
                    board.setPixel(x, y, kViewPixel);
        return board;
    }

    void ExpectShown(const char* name) {
        table.harness.PumpUntilIdle();
        // Both images are in the same opaque format, so whole pixel values can be compared.
        const QImage shown =
            table.harness.Grab(table.pane->GetHwnd()).convertToFormat(QImage::Format_RGB32);
        const QImage expected = Expected();
        QDir().mkpath(JUNQI_GRAB_DIR);
        // Saved before the size check, so the picture is there to look at even when that check
        // ends the function.
        shown.save(QString(JUNQI_GRAB_DIR) + "/" + name + ".png");
        ASSERT_EQ(shown.size(), expected.size());
        int differing = 0;
        QPoint first;
        // The counter goes up only for a pixel that differs, and its old value 0 marks the first
        // one in row order.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        if (differing) {
            expected.save(QString(JUNQI_GRAB_DIR) + "/" + name + "-expected.png");
            ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at "
                          << first.x() << "," << first.y() << ": shown " << std::hex
                          << shown.pixel(first) << ", expected " << expected.pixel(first);
        }
    }

    void PlaceDefaultArmies(std::int16_t seats) {
        for (std::int16_t seat = 0; seat < seats; ++seat)
            Table::Diagram()->PlaceDefaultArmy(seat);
    }
    // A last move, a selection and a trail through all eight directions.
    void MarkMove() {
        CRecordingBoardWindow* board = table.Board();
        // The marks are written straight into the window's fields, without any move being played,
        // so Redraw is needed to show them.
        board->m_vecLastMove = {1011, 1010};
        board->m_vecSelection = {611, 610};
        // Ten points make nine steps, one direction occurring twice. Points 1008 and 1010 are each
        // reached twice, so two arrows blend there and the drawing order matters.
        board->m_vecMovePath = {1011, 1010, 1008, 1108, 1207, 1107, 1008, 806, 808, 1010};
        board->Redraw();
    }

    Table table;
    std::int16_t m_colour = 0;
};

TEST_F(BoardPicturesTest, FourSeatsAsColourZero) {
    Open(4, 0);
    PlaceDefaultArmies(4);
    MarkMove();
    ExpectShown("board-four-colour0");
}

TEST_F(BoardPicturesTest, FourSeatsAsColourOneTurned) {
    Open(4, 1);
    PlaceDefaultArmies(4);
    MarkMove();
    ExpectShown("board-four-colour1");
}

TEST_F(BoardPicturesTest, TwoSeatsWithTheLastMoveBlinkedAway) {
    Open(2, 1);
    PlaceDefaultArmies(2);
    table.Receive(MSG_PLAY_START, SeatBody{1, 0});
    MarkMove();
    table.harness.Advance(500); // the first blink hides the last move, not the selection
    // Expected asks the window for its blink phase and would match in either one, so this
    // assertion is what pins the phase being compared.
    ASSERT_TRUE(table.Board()->IsBlinkHidden());
    ExpectShown("board-two-colour1-blink");
    // Another half second ends the hidden phase, and the same marks must appear in full.
    table.harness.Advance(500);
    ASSERT_FALSE(table.Board()->IsBlinkHidden());
    ExpectShown("board-two-colour1");
}

TEST_F(BoardPicturesTest, OwnersOutsideTheStripAreNotDrawnAndFaceDownShowTheirBack) {
    Open(2, 0);
    // Owner 1 selects row 1 of the strip; being face down replaces column 10 by column 0.
    Table::Diagram()->AddPiece(CBasePoint(8, 11), 9, 1, 0, false); // face down: its back
    Table::Diagram()->AddPiece(CBasePoint(6, 11), 9, 4, 1, false); // no row for owner 4
    // The owner below the range, paired with the one above it: neither may leave a trace on the
    // background.
    Table::Diagram()->AddPiece(CBasePoint(10, 11), 3, -1, 1, false);
    Table::Diagram()->AddPiece(CBasePoint(8, 16), -23, 0, 1, false); // no kind: column 0
    // The pieces went directly into the diagram, so the window is told to paint again.
    table.Board()->Redraw();
    ExpectShown("board-odd-pieces");
}

} // namespace
