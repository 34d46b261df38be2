// The 1024 skin's frame background with seat 0's default army drawn from the skin's piece strip
// at the skin's geometry, compared with a committed reference picture.

#include "app/AnimationImage.h"
#include "app/HeadPicList.h"
#include "app/ImageHolder.h"
#include "app/PieceStrip.h"
#include "app/SkinManager.h"

#include "model/ArmyDiagram.h"
#include "model/SharedWords.h"
#include "platform/files/Module.h"
#include "platform/files/Registry.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"

#include "../platform/files/RepositoryModule.h"
#include "HallRegistry.h"
#include "ReferenceImage.h"
#include "TemporaryFolder.h"
#include "res/ModuleResources.h"

#include <gtest/gtest.h>

namespace {

// The skin is loaded while the module path points at the repository; the piece strip is opened
// later under the name the skin stored during that load. The picture is built in layers on a
// single canvas, the frame background first and then one piece for each default cell, so a piece
// drawn before the background would be covered by it.
TEST(BoardPicture, DefaultArmyOnTheFrameBackground) {
    UseRepositoryModulePath();
    // Set before LoadForScreen so that the value is in force while the skin is loaded.
    SeatCount = 4;
    CSkinManager skin;
    skin.LoadForScreen(1024);
    // The module path and the shared words are process-wide, so both are reset at once and do not
    // leak into later tests.
    SetModuleFilePath("");
    ResetSharedWords();
    ASSERT_NE(skin.m_hFrameBack, nullptr);

    const int width = skin.m_szWindow.cx;
    const int height = skin.m_szWindow.cy;
    CDC canvas;
    ASSERT_TRUE(canvas.CreateCompatibleDC(nullptr));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(width, height, 1, 32, nullptr));
    // A fresh memory DC holds a 1 x 1 monochrome bitmap, so nothing useful could be drawn until
    // this one is selected. The previous bitmap is kept to be put back at the end.
    CBitmap* old = canvas.SelectObject(&picture);
    CDC background;
    ASSERT_TRUE(background.CreateCompatibleDC(&canvas));
    CBitmap* oldBackground = background.SelectObject(CBitmap::FromHandle(skin.m_hFrameBack));
    canvas.BitBlt(0, 0, width, height, &background, 0, 0, SRCCOPY);
    background.SelectObject(oldBackground);

    CImageHolder strip;
    ASSERT_TRUE(strip.LoadFromFile(skin.m_strChessPieceFile.c_str()));
    const int w = skin.m_szPiece.cx;
    const int h = skin.m_szPiece.cy;
    // The strip must measure whole pieces in both directions, because the loop below finds a piece
    // by multiplying its column by the piece width.
    EXPECT_EQ(strip.GetSize().cx, PieceStrip::kColumns * w);
    EXPECT_EQ(strip.GetSize().cy, PieceStrip::kRows * h);
    for (const CArmyDiagram::DefaultCell& cell : CArmyDiagram::kDefaultArmy) {
        // The board window lies at the board rectangle; a point's centre is origin + step.
        const int px =
            skin.m_rcChessBoard.left + skin.m_ptChessOffset.cx + skin.m_szPieceInterval.cx * cell.x;
        const int py =
            skin.m_rcChessBoard.top + skin.m_ptChessOffset.cy + skin.m_szPieceInterval.cy * cell.y;
        // The kind chooses the column; the row is the strip's first, from 0 to h.
        const int column = PieceStrip::ColumnOfKind(cell.kind);
        // The right and bottom edges are derived from the left and top, which keeps odd sizes
        // whole. With w = 35 the piece runs from px - 17 to px + 18, still 35 wide; px + w / 2
        // would lose a column. Source and destination are therefore the same size.
        const RECT destination{px - w / 2, py - h / 2, px - w / 2 + w, py - h / 2 + h};
        const RECT cellSource{column * w, 0, (column + 1) * w, h};
        EXPECT_TRUE(strip.Draw(&canvas, destination, cellSource));
    }
    const PixelSurface* surface = canvas.Surface();
    ASSERT_NE(surface, nullptr);
    // An empty string means that the pictures match; otherwise the returned text appears in the
    // failure message.
    EXPECT_EQ(CompareWithReference(*surface, std::string(JUNQI_SOURCE_DIR) +
                                                 "/tests/app/reference/board1024.png"),
              "");
    // The picture is destroyed before the canvas, since it was declared later, and GDI does not
    // delete a bitmap that is still selected into a DC.
    canvas.SelectObject(old);
}

} // namespace

namespace {

// Joins the repository root and a relative name, then turns each slash into a backslash, because
// the picture loaders are given Windows paths.
std::string SourcePath(const char* relative) {
    std::string path = std::string(JUNQI_SOURCE_DIR) + "/" + relative;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The generator's GIF and PNG pictures decode with the picture readers the game uses.
TEST(SkinPictures, AnimatedAndAlphaPicturesDecode) {
    CAnimationImage marker;
    ASSERT_TRUE(marker.Load(SourcePath("skin/image/1024/activetoken.gif").c_str()));
    EXPECT_TRUE(marker.IsAnimated());
    EXPECT_EQ(marker.GetSize().cx, 32);
    EXPECT_EQ(marker.GetSize().cy, 32);
    CDC canvas;
    ASSERT_TRUE(canvas.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(32, 32, 1, 32, nullptr));
    CBitmap* old = canvas.SelectObject(&bitmap);
    // On a blue ground an undrawn pixel has red 0 and blue 255, so it would fail both checks of
    // the centre, while the corner must keep exactly this colour.
    canvas.FillSolidRect(0, 0, 32, 32, RGB(0, 0, 255));
    ASSERT_TRUE(marker.Draw(&canvas, 0, 0));
    // The star's centre is drawn; its corner stays transparent.
    const COLORREF centre = canvas.GetPixel(16, 16);
    EXPECT_GT(GetRValue(centre), 200);
    EXPECT_LT(GetBValue(centre), 120);
    EXPECT_EQ(canvas.GetPixel(0, 0), RGB(0, 0, 255));
    canvas.SelectObject(old);

    // EXPECT lets the loop go on after a picture that does not decode, and the message names it.
    for (const char* file : {"skin/image/1024/frame.png", "skin/image/800/actionbtn.png",
                             "actionskin/defaultPreview.gif", "avactskin/avactbtn.png",
                             "avactskin/avactbtn_mousemove.png"}) {
        CImageHolder image;
        EXPECT_TRUE(image.LoadFromFile(SourcePath(file).c_str())) << file;
    }
    CImageHolder buttons;
    ASSERT_TRUE(buttons.LoadFromFile(SourcePath("avactskin/avactbtn.png").c_str()));
    EXPECT_EQ(buttons.GetSize().cx, 5 * 20);
}

} // namespace

namespace {

// The module's icons and the hall's head pictures decode with the icon reader.
TEST(ModuleIcons, TrailArrowsAndHeadPicturesDecode) {
    // Installed before the first LoadIcon, as the icon numbers below are looked up among these
    // resources.
    InstallModuleResources();
    HICON arrow = LoadIcon(nullptr, MAKEINTRESOURCE(203)); // pointing right
    ASSERT_NE(arrow, nullptr);
    CDC canvas;
    ASSERT_TRUE(canvas.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(24, 24, 1, 32, nullptr));
    CBitmap* old = canvas.SelectObject(&bitmap);
    canvas.FillSolidRect(0, 0, 24, 24, RGB(0, 0, 0));
    ASSERT_TRUE(DrawIconEx(canvas.GetSafeHdc(), 0, 0, arrow, 24, 24, 0, nullptr, DI_NORMAL));
    EXPECT_GT(GetRValue(canvas.GetPixel(12, 12)), 150); // the shaft
    EXPECT_EQ(canvas.GetPixel(2, 2), RGB(0, 0, 0));     // outside the arrow
    canvas.SelectObject(old);
    DestroyIcon(arrow);
    HICON application = LoadIcon(nullptr, MAKEINTRESOURCE(127));
    EXPECT_NE(application, nullptr);
    DestroyIcon(application);

    // A hall with two head pictures, the second one missing.
    TemporaryFolder hall;
    std::filesystem::create_directories(hall.Path() + "/room/headpics");
    hall.Write("room/headpics/count.txt", "2");
    // The head picture file is made from the module's own icon resource. Its length is passed
    // explicitly because the data is binary and a string built from the pointer alone would end at
    // the first zero byte.
    HRSRC icon = FindResource(nullptr, MAKEINTRESOURCE(127), RT_GROUP_ICON);
    hall.Write("room/headpics/IDI_0.ico",
               std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, icon))),
                           SizeofResource(nullptr, icon)));
    SetRegistryFile(hall.Path() + "/registry");
    SetHallAppPath(hall.WindowsPath());
    CHeadPicList pictures;
    EXPECT_TRUE(pictures.Load());
    // Reset before the assertion below, which leaves the test on failure.
    SetRegistryFile("");
    // The list follows count.txt and not the files found: IDI_1.ico is missing, yet its slot
    // exists and holds null, so positions still agree with picture numbers.
    ASSERT_EQ(pictures.m_icons.size(), 2u);
    EXPECT_NE(pictures.m_icons[0], nullptr);
    EXPECT_EQ(pictures.m_icons[1], nullptr);
}

} // namespace
