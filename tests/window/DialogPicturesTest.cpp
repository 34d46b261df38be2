// The skinned dialogs as the Qt backend shows them (offscreen, the project's fonts): grabs of a
// notice, a confirmation and the hint to look at, the skin under them read from the module's
// bitmaps, a countdown's digits repainted over the skin without a trace of the old ones, and a
// broken GBK text drawn as U+FFFD. This file is compiled with a UTF-8 execution character set (it
// includes Qt); its GBK texts are written as bytes.
#include "window/DialogInformation.h"
#include "window/DialogTest.h"
#include "window/DialogVerify.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PaintBackend.h"
#include "platform/gdi/PixelSurface.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/WindowDC.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/window/Application.h"
#include "res/ModuleResources.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

const char gbkOpponentLeft[] = "\xB6\xD4\xB7\xBD\xD2\xD1\xBE\xAD\xC0\xEB\xBF\xAA"; // 对方已经离开
const char gbkRelayout[] = "\xC8\xB7\xB6\xA8\xD2\xAA\xD6\xD8\xD0\xC2\xB2\xBC\xBE\xD6\xC2\xF0\xA3"
                           "\xBF"; // 确定要重新布局吗？
const char gbkYourTurn[] =
    "\xC2\xD6\xB5\xBD\xC4\xE3\xD7\xDF\xC1\xCB\xA3\xAC\xC7\xEB\xD4\xDA"
    "\xB9\xE6\xB6\xA8\xCA\xB1\xBC\xE4\xC4\xDA\xD7\xDF\xC6\xE5"; // 轮到你走了，...

std::string GrabPath(const char* name) {
    QDir().mkpath(JUNQI_GRAB_DIR);
    return std::string(JUNQI_GRAB_DIR) + "/" + name;
}

// A module bitmap's pixel as the grab shows it (opaque).
QRgb BitmapPixel(UINT id, int x, int y) {
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    if (bitmap == nullptr) {
        return 0;
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* previous = dc.SelectObject(CBitmap::FromHandle(bitmap));
    const COLORREF colour = dc.GetPixel(x, y);
    dc.SelectObject(previous);
    DeleteObject(bitmap);
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The pixels inside `area` of the grab that are `like` it.
int PixelsLike(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& like) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += like(image.pixel(x, y));
        }
    }
    return count;
}

class DialogPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallQtPainting();
        InstallModuleResources();
        InstallWindowDeviceContexts();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768),
                                   nullptr, 0));
        app.m_pMainWnd = &frame;
        harness.PumpUntilIdle();
    }
    void TearDown() override {
        frame.DestroyWindow();
        app.m_pMainWnd = nullptr;
    }

    QtWindowHarness harness;
    CWinApp app;
    CWnd frame;
};

TEST_F(DialogPicturesTest, GrabsOfANoticeAConfirmationAndTheHint) {
    auto* notice = new CDialogInformation;
    notice->SetText(gbkOpponentLeft);
    ASSERT_TRUE(notice->ShowModeless());
    harness.PumpUntilIdle();
    ASSERT_TRUE(harness.SaveGrab(notice->GetSafeHwnd(), GrabPath("notice.png")));
    const QImage shown = harness.Grab(notice->GetSafeHwnd());
    ASSERT_EQ(QSize(220, 115), shown.size());
    // Inside the 1-pixel border: the frame bitmap's corners, the white title, the blue text.
    EXPECT_EQ(BitmapPixel(2023, 2, 60), shown.pixel(1 + 2, 1 + 60));
    EXPECT_EQ(BitmapPixel(2023, 106, 111), shown.pixel(1 + 217, 1 + 112));
    auto white = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };
    EXPECT_GT(PixelsLike(shown, QRect(11, 9, 30, 14), white), 20) << "the title";
    auto blue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 160; };
    EXPECT_GT(PixelsLike(shown, QRect(1, 41, 218, 16), blue), 30) << "the notice's text";
    notice->CloseDialog();

    CDialogVerify verify;
    verify.SetText(gbkRelayout);
    harness.WhenIdle([&] {
        ASSERT_TRUE(harness.SaveGrab(verify.GetSafeHwnd(), GrabPath("confirmation.png")));
        const QImage image = harness.Grab(verify.GetSafeHwnd());
        EXPECT_EQ(QSize(220, 110), image.size());
        // The two text buttons' normal frame at their places.
        CRect client;
        verify.GetClientRect(&client);
        const int left = (client.Width() - 138) / 2;
        EXPECT_EQ(BitmapPixel(2027, 1, 1), image.pixel(1 + left + 1, 1 + client.bottom - 45 + 1));
        EXPECT_EQ(BitmapPixel(2027, 1, 1), image.pixel(1 + left + 81, 1 + client.bottom - 44));
        harness.KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, verify.DoModal());

    auto* hint = new CDialogTest;
    hint->SetText(gbkYourTurn);
    ASSERT_TRUE(hint->Create(CDialogTest::IDD));
    hint->ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    ASSERT_TRUE(harness.SaveGrab(hint->GetSafeHwnd(), GrabPath("hint.png")));
    const QImage strip = harness.Grab(hint->GetSafeHwnd());
    ASSERT_EQ(QSize(260, 53), strip.size());
    // Cells of the strip bitmap: its left cell at the left, its right cell flush right.
    EXPECT_EQ(BitmapPixel(2026, 3, 2), strip.pixel(1 + 3, 1 + 2));
    EXPECT_EQ(BitmapPixel(2026, 217, 50), strip.pixel(1 + 257, 1 + 50));
    auto dark = [](QRgb p) { return qGray(p) < 70; };
    EXPECT_GT(PixelsLike(strip, QRect(1, 1, 258, 51), dark), 40) << "black text";
    hint->DestroyWindow();
}

TEST_F(DialogPicturesTest, ACountdownTickRepaintsTheDigitsOverTheSkinWithNoTraceOfTheOldOnes) {
    auto* notice = new CDialogInformation;
    notice->SetText(gbkOpponentLeft);
    ASSERT_TRUE(notice->ShowModeless());
    const HWND window = notice->GetSafeHwnd();
    const QRect label(1, 41, 218, 30);
    harness.Advance(1000);
    const QImage first = harness.Grab(window).copy(label);
    harness.Advance(1000);
    const QImage ticked = harness.Grab(window).copy(label);
    EXPECT_NE(first, ticked) << "[19] became [18]";
    // Painted again from nothing, the window shows exactly what the tick left.
    notice->RedrawWindow(nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    harness.PumpUntilIdle();
    const QImage repainted = harness.Grab(window).copy(label);
    EXPECT_EQ(repainted, ticked);
    harness.SaveGrab(window, GrabPath("notice-after-two-ticks.png"));
    notice->CloseDialog();
}

TEST_F(DialogPicturesTest, ABrokenGbkTextShowsTheReplacementCharacterNotAQuestionMark) {
    auto labelOf = [&](const char* text) {
        auto* notice = new CDialogInformation;
        notice->SetText(text);
        EXPECT_TRUE(notice->ShowModeless());
        harness.PumpUntilIdle();
        const QImage image = harness.Grab(notice->GetSafeHwnd()).copy(QRect(1, 41, 218, 16));
        notice->CloseDialog();
        return image;
    };
    const QImage broken = labelOf("\x81\x20"
                                  "AB");
    const QImage question = labelOf("? AB");
    EXPECT_NE(broken, question);

    // What the renderer draws for U+FFFD and " AB" where the label puts its line: centred in the
    // label's 220 pixels, at its top, in the dialog font and the notice's label colour.
    const QImage blank = labelOf("");
    PixelSurface expected(blank.width(), blank.height(), PixelFormat::Colour);
    for (int y = 0; y < blank.height(); ++y) {
        for (int x = 0; x < blank.width(); ++x) {
            expected.At(x, y) = blank.pixel(x, y);
        }
    }
    FontDescription font;
    font.face = "\xCB\xCE\xCC\xE5"; // 宋体
    font.height = 14;
    font.width = 7;
    font.weight = 500;
    const std::u16string text = u"\uFFFD AB";
    const SIZE extent = GetTextRenderer()->MeasureLine(font, text);
    GetTextRenderer()->DrawLine(expected, RECT{0, 0, blank.width(), blank.height()}, font, text,
                                (CDialogInformation::width - extent.cx) / 2, 0, RGB(2, 121, 212));
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < blank.height(); ++y) {
        for (int x = 0; x < blank.width(); ++x) {
            differing += broken.pixel(x, y) != expected.At(x, y);
            inked += blank.pixel(x, y) != expected.At(x, y);
        }
    }
    EXPECT_EQ(0, differing);
    EXPECT_GT(inked, 20) << "the expected line has ink";
}

} // namespace
