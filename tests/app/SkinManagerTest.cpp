/*
 * Builds a small program folder with config files and tiny bitmaps, loads it through CSkinManager
 * and checks the resulting members. The tests cover the choice of folder by screen width, the
 * parsing and correcting of config values, the defaults when there is no config, the choice and
 * replacement of bitmaps, and the process-wide skin from GetSkin. The module path and SeatCount
 * are process-wide inputs to a load, so they are set before it and reset after each test.
 */
#include "app/SkinManager.h"

#include "model/SharedWords.h"
#include "platform/files/Module.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

class SkinManagerTest : public ::testing::Test {
protected:
    // The skin folders lie beside the program, so the module path has to end in a file name inside
    // bin for them to be found.
    void SetUp() override {
        std::filesystem::create_directories(m_folder.Path() + "/bin/skin/image/1024");
        std::filesystem::create_directories(m_folder.Path() + "/bin/skin/image/800");
        SetModuleFilePath(m_folder.WindowsPath() + "bin\\junqi");
    }
    void TearDown() override {
        SetModuleFilePath("");
        ResetSharedWords();
    }
    // Puts the section header in front, so callers pass bare key lines. A second call for the same
    // folder replaces its config.
    void WriteConfig(const std::string& folder, const std::string& lines) {
        m_folder.Write("bin/skin/image/" + folder + "/config.ini", "[chess]\r\n" + lines);
    }
    TemporaryFolder m_folder;
};

TEST_F(SkinManagerTest, FolderByScreenWidth) {
    WriteConfig("1024", "title=big\r\n");
    WriteConfig("800", "title=small\r\n");
    CSkinManager wide;
    wide.LoadForScreen(1024);
    EXPECT_EQ(wide.m_strTitle, "big");
    EXPECT_EQ(wide.m_strFolder, m_folder.WindowsPath() + "bin\\skin\\image\\1024\\");
    CSkinManager narrow;
    // One pixel below the limit: 1024 and wider take the large folder, 1023 already takes the
    // small one.
    narrow.LoadForScreen(1023);
    EXPECT_EQ(narrow.m_strTitle, "small");
}

TEST_F(SkinManagerTest, ValuesAndDerivedRectangles) {
    // Twenty numbers for twelve points, which need twenty-four. The first eighteen fill vertices 0
    // to 8 in pairs.
    WriteConfig("1024", "chessboardvertex=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\r\n"
                        "advpoint=10,20\r\n"
                        "advsize=300,100\r\n"
                        "hallbuttonpoint=5,6\r\n"
                        "hallbuttonsize=40,20\r\n"
                        "actionbuttonback=\r\n"
                        "nicknamealignment=2\r\n"
                        "usernamealignment=7\r\n"
                        "pieceintervalsize=0,0\r\n"
                        "buttoncol=0\r\n"
                        "buttonrow=-3\r\n"
                        "titlecolor=255\r\n");
    CSkinManager skin;
    skin.LoadForScreen(1280);
    ASSERT_EQ(skin.ptVertex.size(), 12u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(skin.ptVertex[i].x, 2 * i + 1);
        EXPECT_EQ(skin.ptVertex[i].y, 2 * i + 2);
    }
    // The nineteenth number is the last one followed by a comma and becomes the x of vertex 9. The
    // remaining text, 20, goes to the very last field, the y of vertex 11, and the fields between
    // them become 0.
    EXPECT_EQ(skin.ptVertex[9].x, 19);
    EXPECT_EQ(skin.ptVertex[9].y, 0);
    EXPECT_EQ(skin.ptVertex[10].x, 0);
    EXPECT_EQ(skin.ptVertex[10].y, 0);
    EXPECT_EQ(skin.ptVertex[11].x, 0);
    EXPECT_EQ(skin.ptVertex[11].y, 20);
    EXPECT_EQ(skin.m_rcAdvert.left, 10);
    EXPECT_EQ(skin.m_rcAdvert.top, 20);
    // A rectangle is made from a point key and a size key: 10 + 300 = 310 across and 20 + 100 =
    // 120 down.
    EXPECT_EQ(skin.m_rcAdvert.right, 310);
    EXPECT_EQ(skin.m_rcAdvert.bottom, 120);
    EXPECT_EQ(skin.m_rcHallButton.right, 45);
    EXPECT_EQ(skin.m_rcHallButton.bottom, 26);
    EXPECT_EQ(skin.m_rcSetButton.right, 0); // both keys missing
    EXPECT_EQ(skin.m_strActionButtonBack, "");
    EXPECT_EQ(skin.m_nicknameAlignment, SkinAlignFar);
    // 7 is no known alignment and falls back to the centre, while the 2 above means far.
    EXPECT_EQ(skin.m_userNameAlignment, SkinAlignCenter);
    // A configured spacing of 0 is replaced by the default in both directions.
    EXPECT_EQ(skin.m_szPieceInterval.cx, CSkinManager::kDefaultSpacingX);
    EXPECT_EQ(skin.m_szPieceInterval.cy, CSkinManager::kDefaultSpacingY);
    // Column and row counts are raised to at least 1, here from 0 and from -3.
    EXPECT_EQ(skin.m_nButtonColumns, 1);
    EXPECT_EQ(skin.m_nButtonRows, 1);
    // A lone number goes to the last part of a colour, which is blue.
    EXPECT_EQ(skin.m_crTitle, RGB(0, 0, 255));
    // Missing piece files leave the bare folder.
    EXPECT_EQ(skin.m_strChessPieceFile, skin.m_strFolder);
    EXPECT_EQ(skin.m_strChessPieceBorderFile, skin.m_strFolder);
    // Unlike the two piece files, this name stays although the config has no key for it.
    EXPECT_EQ(skin.m_strActiveTokenFile, skin.m_strFolder + "activetoken.gif");
}

// When there is no config.ini to open, the piece files keep their default names. A config that
// opens but lacks those keys leaves the bare folder instead, as the test above shows.
TEST_F(SkinManagerTest, WithoutConfigOnlyTheFileDefaults) {
    CSkinManager skin;
    skin.LoadForScreen(1024);
    EXPECT_EQ(skin.m_strChessPieceFile, skin.m_strFolder + "chess.bmp");
    EXPECT_EQ(skin.m_strChessPieceBorderFile, skin.m_strFolder + "frame.png");
    EXPECT_TRUE(skin.ptVertex.empty());
    EXPECT_EQ(skin.m_hFrameBack, nullptr);
    EXPECT_EQ(skin.m_szPieceInterval.cx, CSkinManager::kDefaultSpacingX);
    EXPECT_EQ(skin.m_nButtonColumns, 1);
}

// A 24-bit BMP of the given size, all black.
std::string BlackBmp(int width, int height) {
    // BMP rows are padded to a multiple of four bytes: a width of 2 needs 6 bytes and takes 8, a
    // width of 4 needs 12 and takes 12.
    const int stride = (width * 3 + 3) & ~3;
    std::string bytes = "BM";
    // BMP numbers are little-endian, so the low byte goes out first.
    auto put32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes += static_cast<char>(v >> (8 * k));
    };
    auto put16 = [&](unsigned v) {
        bytes += static_cast<char>(v);
        bytes += static_cast<char>(v >> 8);
    };
    // The file header takes 14 bytes and the info header 40, so the pixels start at byte 54. A 2 x
    // 1 picture makes a file of 54 + 8 = 62 bytes.
    put32(54 + stride * height);
    put32(0);
    put32(54);
    put32(40);
    put32(width);
    put32(height);
    put16(1);
    put16(24);
    // The last six header fields, from compression to the palette counts, may all be zero for an
    // uncompressed 24-bit picture.
    for (int k = 0; k < 6; ++k)
        put32(0);
    bytes += std::string(static_cast<std::size_t>(stride * height), '\0');
    return bytes;
}

TEST_F(SkinManagerTest, FrameBackgroundBySeatCount) {
    m_folder.Write("bin/skin/image/800/frmback2.bmp", BlackBmp(2, 1));
    m_folder.Write("bin/skin/image/800/frmback4.bmp", BlackBmp(4, 1));
    // The widths differ so that the loaded bitmap reveals its file. Seat counts 0 and 3 have no
    // file of their own and take the four-seat one.
    for (const auto& [seats, width] :
         {std::pair{2, 2}, std::pair{4, 4}, std::pair{0, 4}, std::pair{3, 4}}) {
        SeatCount = static_cast<std::int16_t>(seats);
        CSkinManager skin;
        skin.LoadForScreen(800);
        ASSERT_NE(skin.m_hFrameBack, nullptr) << seats;
        BITMAP description{};
        CBitmap::FromHandle(skin.m_hFrameBack)->GetBitmap(&description);
        EXPECT_EQ(description.bmWidth, width) << seats;
        EXPECT_EQ(skin.m_hClose, nullptr); // no file
    }
}

TEST_F(SkinManagerTest, ALoadAgainDeletesTheEarlierBitmaps) {
    const char* files[] = {"frmback4.bmp", "min.bmp",     "close.bmp",   "hallbtn.bmp",
                           "setbtn.bmp",   "helpbtn.bmp", "exitbtn.bmp", "num.bmp"};
    for (const char* file : files)
        m_folder.Write(std::string("bin/skin/image/800/") + file, BlackBmp(2, 2));
    CSkinManager skin;
    skin.LoadForScreen(800);
    // Pointers to the members, in the order of the file names, so that the same table gives the
    // old handles before the second load and the new ones after it.
    HBITMAP* members[] = {&skin.m_hFrameBack,  &skin.m_hMinimize,  &skin.m_hClose,
                          &skin.m_hHallButton, &skin.m_hSetButton, &skin.m_hHelpButton,
                          &skin.m_hExitButton, &skin.m_hDigits};
    // Each earlier bitmap is held selected, so that a deletion leaves it pending, not freed.
    CDC holders[std::size(members)];
    HBITMAP earlier[std::size(members)];
    for (std::size_t i = 0; i < std::size(members); ++i) {
        earlier[i] = *members[i];
        ASSERT_NE(earlier[i], nullptr) << files[i];
        ASSERT_TRUE(holders[i].CreateCompatibleDC(nullptr));
        holders[i].SelectObject(CBitmap::FromHandle(earlier[i]));
    }
    skin.LoadForScreen(800);
    for (std::size_t i = 0; i < std::size(members); ++i) {
        // The old handle can still be read here because its device context holds it. For the same
        // reason the new bitmap cannot have been given the old one's address, which makes the last
        // comparison meaningful.
        EXPECT_TRUE(earlier[i]->deletePending) << files[i];
        EXPECT_NE(*members[i], nullptr) << files[i];
        EXPECT_NE(*members[i], earlier[i]) << files[i];
    }
}

// The process-wide skin: made and loaded once, never re-read.
TEST_F(SkinManagerTest, GetSkinLoadsOnce) {
    // Both folders get the same title, because GetSkin picks the screen width itself and the test
    // must hold for either.
    WriteConfig("1024", "title=first\r\n");
    WriteConfig("800", "title=first\r\n");
    SeatCount = 2;
    // The skin lasts as long as the process, so an earlier GetSkin call in the same run would
    // already have fixed the title.
    CSkinManager* skin = GetSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->m_strTitle, "first");
    WriteConfig("1024", "title=second\r\n");
    WriteConfig("800", "title=second\r\n");
    // Neither the changed config nor the changed seat count may cause a reload.
    SeatCount = 4;
    EXPECT_EQ(GetSkin(), skin);
    EXPECT_EQ(GetSkin()->m_strTitle, "first");
}

} // namespace
