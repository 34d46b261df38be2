// The game window as the Qt backend shows it (offscreen, the project's fonts): only the rounded
// client area shows, the native window lies there at a fixed size, and the skin, the title and
// the labels are drawn; a grab of the whole window to look at.
#include "MainWindowFixture.h"
#include "QtDriver.h"
#include "window/GameCloseDialog.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/qt/paint/QtPainting.h"

namespace {

class QtMainWindowTest : public MainWindowTestOn<QtDriver> {
protected:
    void SetUp() override {
        MainWindowTestOn<QtDriver>::SetUp();
        // The real text and pictures, not the recording doubles.
        UninstallQtPainting();
        InstallQtPainting();
    }
};

std::uint32_t SkinPixel(HBITMAP bitmap, int x, int y) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* previous = dc.SelectObject(CBitmap::FromHandle(bitmap));
    const COLORREF colour = dc.GetPixel(x, y);
    dc.SelectObject(previous);
    return 0xFF000000u | (std::uint32_t(GetRValue(colour)) << 16) |
           (std::uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

TEST_F(QtMainWindowTest, OnlyTheRoundedClientAreaShows) {
    SeatFour();
    OpenWindow();
    const CSkinManager& skin = *GetSkin();
    const int width = skin.m_szWindow.cx - 1;
    const int height = skin.m_szWindow.cy;
    const int above = 4 + 1 + 22;

    const RECT native = m_harness.NativeGeometry(m_frame->GetSafeHwnd());
    EXPECT_EQ(CRect(native), CRect(0, 0, width, height));
    EXPECT_TRUE(m_harness.NativeSizeFixed(m_frame->GetSafeHwnd()));

    const QtDriver::Picture picture = m_harness.Grab(m_frame->GetSafeHwnd());
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height + above);
    EXPECT_TRUE(m_harness.SaveGrab(m_frame->GetSafeHwnd(), "main-window.png"));
    // The caption above the client area and the rounded corners are cut away.
    for (const POINT point : {POINT{width / 2, 0}, POINT{width / 2, above - 1}, POINT{0, above},
                              POINT{width - 1, above}, POINT{0, above + height - 1},
                              POINT{width - 1, above + height - 1}}) {
        EXPECT_EQ(picture.At(point.x, point.y) >> 24, 0u) << point.x << "," << point.y;
    }
    // Inside, the skin's background where nothing is drawn over it.
    for (const POINT point : {POINT{300, 300}, POINT{width / 2, height - 10}, POINT{10, 10},
                              POINT{width - 3, height / 2}}) {
        EXPECT_EQ(picture.At(point.x, point.y + above),
                  SkinPixel(skin.m_hFrameBack, point.x, point.y))
            << point.x << "," << point.y;
    }
    // A title button in its normal frame.
    const RECT& hall = skin.m_rcHallButton;
    const POINT inside{hall.left + 3, hall.top + 3};
    EXPECT_EQ(picture.At(inside.x, inside.y + above), SkinPixel(skin.m_hHallButton, 3, 3));
    // The title's text is drawn in its colour somewhere in its line.
    bool titleInk = false;
    const std::uint32_t titleColour = 0xFF000000u | (GetRValue(skin.m_crTitle) << 16) |
                                      (GetGValue(skin.m_crTitle) << 8) | GetBValue(skin.m_crTitle);
    for (int y = skin.m_nTitleOffsetY; y < skin.m_nTitleOffsetY + 14; ++y) {
        for (int x = skin.m_nTitleOffsetX; x < skin.m_nTitleOffsetX + 80; ++x) {
            titleInk = titleInk || picture.At(x, y + above) == titleColour;
        }
    }
    EXPECT_TRUE(titleInk);
}

} // namespace

namespace {

TEST_F(QtMainWindowTest, LeaveDialogDuringARound) {
    SeatFour();
    OpenWindow();
    GoOnline();
    GameState = 2;
    auto* dialog = new CGameCloseDialog();
    ASSERT_TRUE(dialog->ShowModeless());
    m_harness.PumpUntilIdle();
    const QtDriver::Picture picture = m_harness.Grab(dialog->GetSafeHwnd());
    EXPECT_EQ(picture.width, 270);
    EXPECT_EQ(picture.height, 115);
    EXPECT_TRUE(m_harness.SaveGrab(dialog->GetSafeHwnd(), "leave-dialog.png"));
    dialog->DestroyWindow();
}

} // namespace
