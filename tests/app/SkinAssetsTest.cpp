/*
 * Loads the skins of the source tree and checks that their bitmaps, rectangles and board geometry
 * agree with each other. The test parameter is the screen width given to LoadForScreen, and each
 * width is loaded for two and for four seats. The fixture points the module path at the source
 * tree, because the skin folder is derived from it, and afterwards resets the process-wide values
 * that the test changed.
 */
#include "app/ActionSkin.h"
#include "app/SkinManager.h"

#include "model/SharedWords.h"
#include "platform/files/Module.h"
#include "platform/gdi/Bitmap.h"

#include <gtest/gtest.h>

namespace {

class CommittedSkins : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The skins lie in the source tree as they lie next to the program.
        std::string folder = JUNQI_SOURCE_DIR;
        // The module path is kept in Windows form, so the slashes of the build's source path are
        // turned round first.
        for (char& c : folder)
            if (c == '/')
                c = '\\';
        SetModuleFilePath(folder + "\\junqi");
    }
    void TearDown() override {
        SetModuleFilePath("");
        ResetSharedWords();
    }
};

// A null handle gives a size of 0 x 0, so a bitmap that did not load fails the size comparisons
// instead of being looked up.
SIZE BitmapSize(HBITMAP handle) {
    BITMAP description{};
    if (handle)
        CBitmap::FromHandle(handle)->GetBitmap(&description);
    return SIZE{description.bmWidth, description.bmHeight};
}

// Shared edges are allowed, but the inner rectangle must have an area. One left at all zeros is
// therefore not inside anything.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom;
}

// Right and bottom edges are exclusive: rectangles spanning x 0 to 10 and x 10 to 20 touch without
// overlapping.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_P(CommittedSkins, EveryKeyIsFoundAndTheLayoutAgrees) {
    for (std::int16_t seats : {2, 4}) {
        // Must be set before the load, which picks the frame background by the seat count.
        SeatCount = seats;
        CSkinManager skin;
        skin.LoadForScreen(GetParam());
        EXPECT_TRUE(skin.m_missingKeys.empty()) << ::testing::PrintToString(skin.m_missingKeys);
        // Asserted, not just expected, because vertices 0 to 4 are indexed further down.
        ASSERT_EQ(skin.ptVertex.size(), 12u);

        // Every bitmap the skin names loads; the frame background is the window's size.
        const SIZE frame = BitmapSize(skin.m_hFrameBack);
        EXPECT_EQ(frame.cx, skin.m_szWindow.cx);
        EXPECT_EQ(frame.cy, skin.m_szWindow.cy);
        for (HBITMAP bitmap :
             {skin.m_hMinimize, skin.m_hClose, skin.m_hHallButton, skin.m_hSetButton,
              skin.m_hHelpButton, skin.m_hExitButton, skin.m_hDigits})
            EXPECT_NE(bitmap, nullptr);
        // Title buttons: three frames, each as wide as its rectangle.
        EXPECT_EQ(BitmapSize(skin.m_hHallButton).cx,
                  3 * (skin.m_rcHallButton.right - skin.m_rcHallButton.left));
        EXPECT_EQ(BitmapSize(skin.m_hClose).cx,
                  3 * (skin.m_rcSysExit.right - skin.m_rcSysExit.left));
        // The digit strip holds ten cells of equal width side by side.
        EXPECT_EQ(BitmapSize(skin.m_hDigits).cx, 10 * skin.m_nDigitWidth);

        // The board: the 17 x 17 grid fits with the origin margin on each side.
        const RECT& board = skin.m_rcChessBoard;
        // Seventeen lines have sixteen gaps between them. With an interval of 30 and an offset of
        // 10, for example, the board would have to be 2 * 10 + 16 * 30 = 500 wide.
        EXPECT_EQ(board.right - board.left,
                  2 * skin.m_ptChessOffset.cx + 16 * skin.m_szPieceInterval.cx);
        EXPECT_EQ(board.bottom - board.top,
                  2 * skin.m_ptChessOffset.cy + 16 * skin.m_szPieceInterval.cy);
        const RECT window{0, 0, skin.m_szWindow.cx, skin.m_szWindow.cy};
        EXPECT_TRUE(Inside(board, window));
        // Vertices may lie exactly on the board's edge, so both bounds are inclusive.
        for (const POINT& vertex : skin.ptVertex) {
            EXPECT_GE(vertex.x, board.left);
            EXPECT_LE(vertex.x, board.right);
            EXPECT_GE(vertex.y, board.top);
            EXPECT_LE(vertex.y, board.bottom);
        }
        // The panes lie inside the window and off the board; the seat blocks lie in the
        // corners that the cross-shaped outline leaves free.
        for (const RECT* pane : {&skin.m_rcChat, &skin.m_rcUserList, &skin.m_rcAdvert,
                                 &skin.m_rcButtonBoard, &skin.m_rcTotalTime}) {
            EXPECT_TRUE(Inside(*pane, window));
            EXPECT_FALSE(Overlap(*pane, board));
        }
        // The two bars of the cross: one as high as the board between the x of vertices 0 and 1,
        // one as wide as the board between the y of vertices 2 and 4. A seat part that avoids both
        // can only lie in a corner.
        const RECT arms[2] = {{skin.ptVertex[0].x, board.top, skin.ptVertex[1].x, board.bottom},
                              {board.left, skin.ptVertex[2].y, board.right, skin.ptVertex[4].y}};
        for (const SkinSeatRects* seat : {&skin.m_top, &skin.m_bottom, &skin.m_left, &skin.m_right})
            for (const RECT* part :
                 {&seat->show, &seat->headPicture, &seat->colour, &seat->nickname, &seat->userName,
                  &seat->paceTime, &seat->paceNumber}) {
                EXPECT_TRUE(Inside(*part, board));
                EXPECT_FALSE(Overlap(*part, arms[0]));
                EXPECT_FALSE(Overlap(*part, arms[1]));
            }
        EXPECT_EQ(skin.m_nButtonColumns, 6);
        EXPECT_EQ(skin.m_strChessPieceFile, skin.m_strFolder + "chess.bmp");
        EXPECT_EQ(skin.m_strActionButtonBack, skin.m_strFolder + "actionbtn.png");
        EXPECT_EQ(skin.m_strPersonFontName, "宋体");
    }
    // The action skin came with it.
    const CActionSkin& action = GetActionSkin();
    EXPECT_NE(action.m_hTopButtons, nullptr);
    EXPECT_NE(action.m_hListButton, nullptr);
    EXPECT_EQ(BitmapSize(action.m_hTopButtons).cx, 3 * action.m_nTabWidth);
    EXPECT_EQ(action.m_nBottomBandHeight, 24);
    EXPECT_EQ(action.m_rcCloseButton.right, 356);
}

// The two values select the two skin folders, image\1024 and image\800.
INSTANTIATE_TEST_SUITE_P(BothScreens, CommittedSkins, ::testing::Values(1024, 800));

} // namespace
