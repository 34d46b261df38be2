// The captured-pieces window as the Qt backend shows it (offscreen, the project's fonts): the
// dark grey of its text control, and each captured piece's picture, pixel for pixel as the piece
// show elements hold it, in the order of the text. Compiled with a UTF-8 execution character set
// (it includes Qt); the grab goes to the build folder.
#include "BoardFixture.h"

#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "window/DialogCutPiece.h"
#include "window/GameStyle.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using Table = BoardTable<QtWindowHarness>;

// Where the bitmap's pixels appear whole in the image, top to bottom and left to right.
std::vector<QPoint> Occurrences(const QImage& image, HBITMAP bitmap) {
    std::vector<QPoint> found;
    const PixelSurface& surface = *bitmap->surface;
    for (int top = 0; top + surface.Height() <= image.height(); ++top)
        for (int left = 0; left + surface.Width() <= image.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < surface.Height(); ++y)
                for (int x = 0; same && x < surface.Width(); ++x)
                    same = (image.pixel(left + x, top + y) | 0xFF000000u) ==
                           (surface.At(x, y) | 0xFF000000u);
            if (same)
                found.emplace_back(left, top);
        }
    return found;
}

TEST(CutPiecePictures, TheTakenPiecesShowAsTheirPicturesOnDarkGrey) {
    InstallQtPainting();
    Table table;
    table.Open(2, 0);
    Table::Seat(0, 100, "Alice", true);
    Table::Seat(1, 200, "Bob");
    table.Receive(MSG_NEW_ROUND, NewRoundBody{});
    table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}, {901, 5}, {716, -2}}));
    table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{900, -2}, {805, 3}, {1005, 1}}));
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_BOTH_REMOVED, 611, 805, 1));
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_DEFENDER_WINS, 1005, 901, 1));
    table.Board()->ShowCutPieceDialog();
    table.harness.PumpUntilIdle();

    CDialogCutPiece* dialog = table.Board()->GetCutPieceDialog();
    ASSERT_NE(dialog, nullptr);
    const QImage shown =
        table.harness.Grab(dialog->GetSafeHwnd()).convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(JUNQI_GRAB_DIR);
    shown.save(QString(JUNQI_GRAB_DIR) + "/captured-pieces.png");
    CRect window;
    dialog->GetWindowRect(&window);
    ASSERT_EQ(shown.size(), QSize(window.Width(), window.Height()));

    // The text control's area, in the grab's coordinates.
    CRect text;
    dialog->GetRichEdit().GetClientRect(&text);
    dialog->GetRichEdit().ClientToScreen(&text);
    text.OffsetRect(-window.left, -window.top);
    EXPECT_EQ(shown.pixel(text.left + 2, text.bottom - 2), qRgb(100, 100, 100))
        << "below the text the control's own grey shows";

    // Own piece face up, Bob's two face down: one front and two backs, in the text's order.
    const CBasePieceShowElements& show = *GetGameStyle()->GetPieceShowElements();
    const auto& fallen = Table::Diagram()->GetFallenPieces();
    ASSERT_EQ(fallen.size(), 1u);
    ASSERT_EQ(fallen.at(1).size(), 3u);
    const HBITMAP front = show.GetPieceBitmap(fallen.at(1)[0]);
    const HBITMAP back = show.GetPieceBitmap(fallen.at(1)[1]);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, back);
    const std::vector<QPoint> fronts = Occurrences(shown, front);
    const std::vector<QPoint> backs = Occurrences(shown, back);
    ASSERT_EQ(fronts.size(), 1u);
    ASSERT_EQ(backs.size(), 2u);
    for (const QPoint& at : {fronts[0], backs[0], backs[1]})
        EXPECT_TRUE(text.PtInRect(CPoint(at.x(), at.y()))) << at.x() << "," << at.y();
    // One line of pictures, each after the one before it with a blank between.
    EXPECT_EQ(fronts[0].y(), backs[0].y());
    EXPECT_EQ(backs[0].y(), backs[1].y());
    EXPECT_GT(backs[0].x(), fronts[0].x() + front->surface->Width());
    EXPECT_GT(backs[1].x(), backs[0].x() + back->surface->Width());

    // Enter in the Qt text closes the window, as the layer's dialog keys have it.
    const HWND shownWindow = dialog->GetSafeHwnd();
    table.harness.Click(dialog->GetRichEdit().GetSafeHwnd(), POINT{10, 100});
    table.harness.KeyPress(VK_RETURN);
    table.harness.PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(shownWindow));
    table.Close();
}

} // namespace
