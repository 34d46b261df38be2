// The image button and the tip bubble as the Qt backend shows them (offscreen, the project's
// fonts): captions placed by byte count, broken GBK drawn as U+FFFD, and grabs to look at.
// This file is compiled with a UTF-8 execution character set (it includes Qt); its GBK texts are
// written as bytes.
#include "window/BitmapViewer.h"
#include "window/TipToolWnd.h"

#include "platform/gdi/PaintBackend.h"
#include "platform/gdi/PixelSurface.h"
#include "platform/gdi/Resources.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "res/ModuleResources.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

const char gbkConfirm[] = "\xC8\xB7\xB6\xA8";                                 // 确定
const char gbkTenBytes[] = "\xC8\xB7\xB6\xA8\xC0\xEB\xBF\xAAOK";              // 确定离开OK
const char gbkNotHere[] = "\xB4\xCB\xB4\xA6\xB2\xBB\xC4\xDC\xC2\xE4\xD7\xD3"; // 此处不能落子
const char gbkFace[] = "\xCB\xCE\xCC\xE5";                                    // 宋体
constexpr std::uint32_t parentPixel = 0xFFFFFFFFu;

std::string GrabPath(const char* name) {
    QDir().mkpath(JUNQI_GRAB_DIR);
    return std::string(JUNQI_GRAB_DIR) + "/" + name;
}

class ControlPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallQtPainting();
        InstallModuleResources();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 320, 160), nullptr, 0));
        frame.SetBackgroundPixel(parentPixel);
        frame.ShowWindow(SW_SHOW);
        harness.PumpUntilIdle();
    }
    std::unique_ptr<CBitmapViewer> TextButton(const CRect& rect, const char* caption) {
        auto button = std::make_unique<CBitmapViewer>();
        EXPECT_TRUE(button->Create(&frame, rect, 1, WS_VISIBLE | 0x20));
        button->SetImageType(CBitmapViewer::BitmapHandles);
        button->SetCommandId(8001);
        button->SetAnimated(false);
        button->SetEnabled(true);
        button->SetCaption(caption);
        return button;
    }
    // The first column of the frame's grab inside `area` where a pixel differs from the one at
    // the area's top left corner (what shows under the button where it draws nothing).
    static int FirstInkColumn(const QImage& image, const CRect& area) {
        const QRgb under = image.pixel(area.left, area.top);
        for (int x = area.left; x < area.right; ++x) {
            for (int y = area.top; y < area.bottom; ++y) {
                if (image.pixel(x, y) != under) {
                    return x;
                }
            }
        }
        return -1;
    }

    QtWindowHarness harness;
    CWnd frame;
};

TEST_F(ControlPicturesTest, CaptionOfTenBytesInAnEightyPixelButtonStartsAtTen) {
    auto button = TextButton(CRect(20, 20, 100, 50), gbkTenBytes);
    harness.PumpUntilIdle();
    EXPECT_TRUE(harness.SaveGrab(frame.GetSafeHwnd(), GrabPath("caption-ten-bytes.png")));
    const QImage image = harness.Grab(frame.GetSafeHwnd());
    ASSERT_FALSE(image.isNull());
    // (80 - 6 * 10) / 2 = 10 inside the button, whose left edge is at 20; the first glyph may
    // leave a column of bearing.
    const int first = FirstInkColumn(image, CRect(20, 20, 100, 50));
    EXPECT_GE(first, 30);
    EXPECT_LE(first, 31);
}

TEST_F(ControlPicturesTest, BrokenGbkCaptionShowsTheReplacementCharacter) {
    // A lead byte followed by a byte that cannot trail it, then "AB".
    auto button = TextButton(CRect(20, 20, 100, 50), "\x81\x20"
                                                     "AB");
    harness.PumpUntilIdle();
    const QImage image = harness.Grab(frame.GetSafeHwnd());
    ASSERT_FALSE(image.isNull());

    // What the renderer draws for U+FFFD followed by "AB" at the caption's place.
    auto drawn = [&](std::u16string_view text) {
        PixelSurface surface(80, 30, PixelFormat::Colour);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 80; ++x) {
                surface.At(x, y) = image.pixel(20, 20);
            }
        }
        FontDescription font;
        font.face = gbkFace;
        font.height = 12;
        font.width = 6;
        font.weight = 500;
        const int length = 4; // bytes of the stored caption
        GetTextRenderer()->DrawLine(surface, RECT{0, 0, 80, 30}, font, text, (80 - 6 * length) / 2,
                                    30 / 2 - 6, RGB(0, 0, 100));
        return surface;
    };
    auto matches = [&](const PixelSurface& expected) {
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 80; ++x) {
                if (image.pixel(20 + x, 20 + y) != expected.At(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(matches(drawn(u"\uFFFD AB")));
    EXPECT_FALSE(matches(drawn(u"? AB")));
}

TEST_F(ControlPicturesTest, GrabsOfAButtonAndABubble) {
    HBITMAP normal = LoadBitmap(nullptr, MAKEINTRESOURCE(2027));
    HBITMAP hover = LoadBitmap(nullptr, MAKEINTRESOURCE(2028));
    HBITMAP close = LoadBitmap(nullptr, MAKEINTRESOURCE(2024));
    ASSERT_NE(nullptr, normal);
    ASSERT_NE(nullptr, hover);
    auto button = TextButton(CRect(40, 100, 98, 121), gbkConfirm);
    button->AddFrameHandle(normal);
    button->AddFrameHandle(hover);
    button->SetTextColor(RGB(10, 10, 140));
    button->SetHoverTextColor(RGB(200, 200, 200));
    auto closeMark = TextButton(CRect(280, 3, 312, 35), "");
    closeMark->AddFrameHandle(close);

    TipRecord record;
    record.x = 60;
    record.y = 20;
    std::strcpy(record.text, gbkNotHere);
    CTipToolWnd bubble(record);
    ASSERT_TRUE(bubble.Create(&frame));
    harness.PumpUntilIdle();
    EXPECT_TRUE(harness.SaveGrab(frame.GetSafeHwnd(), GrabPath("button-and-bubble.png")));

    const QImage image = harness.Grab(frame.GetSafeHwnd());
    // The bubble: 12 bytes make it 87 x 17 at (61, 40); its face colour inside, green text on it.
    EXPECT_EQ(0xFFFAFAC8u, image.pixel(61 + 85, 40 + 15));
    EXPECT_EQ(0xFF505050u, image.pixel(61, 40));
    bool green = false;
    for (int x = 61; x < 61 + 87 && !green; ++x) {
        for (int y = 40; y < 57 && !green; ++y) {
            const QRgb pixel = image.pixel(x, y);
            green = qGreen(pixel) > 150 && qRed(pixel) < 100 && qBlue(pixel) < 100;
        }
    }
    EXPECT_TRUE(green);

    harness.MouseMove(button->GetSafeHwnd(), POINT{5, 5});
    EXPECT_TRUE(harness.SaveGrab(frame.GetSafeHwnd(), GrabPath("button-hovered.png")));
    button.reset();
    closeMark.reset();
    DeleteObject(normal);
    DeleteObject(hover);
    DeleteObject(close);
}

} // namespace
