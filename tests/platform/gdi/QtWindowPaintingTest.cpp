// A window on the real Qt backend paints GBK text through its paint context; the shown window,
// grabbed from Qt, holds the CJK glyphs in the font the game names.
#include "platform/base/Gbk.h"
#include "platform/base/WideText.h"
#include "platform/gdi/GdiplusGraphics.h"
#include "platform/gdi/GdiplusImage.h"
#include "platform/gdi/WindowDC.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/ui/Edit.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class TextWindow : public CWnd {
protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 200, 60, RGB(255, 255, 255));
        CFont font;
        // This source is UTF-8 (Qt's headers need it); the game's texts are GBK.
        font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        Utf8ToGbk("宋体").c_str());
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(10, 10, Utf8ToGbk("一川").c_str());
        dc.SelectObject(old);
    }
};

// Rows that hold dark pixels within a column range of the grab.
int InkRows(const QImage& image, int left, int right) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = left; x < right && x < image.width(); ++x)
            ink |= qGreen(image.pixel(x, y)) < 128;
        rows += ink;
    }
    return rows;
}

TEST(QtWindowPainting, GbkTextPaintedInAWindowShowsCjkGlyphs) {
    QtWindowHarness harness;
    const char* fontconfig = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(nullptr, fontconfig);
    EXPECT_NE(std::string::npos, std::string(fontconfig).find("platform/qt/fonts.conf"));
    InstallQtPainting();
    TextWindow window;
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0));
    window.Invalidate(TRUE);
    harness.PumpUntilIdle();
    const QImage shown = harness.Grab(window.GetSafeHwnd());
    ASSERT_EQ(200, shown.width());
    EXPECT_EQ(QColor(Qt::white).rgb(), shown.pixel(150, 50));
    EXPECT_GE(InkRows(shown, 10, 26), 1);
    EXPECT_LE(InkRows(shown, 10, 26), 4) << "one horizontal stroke";
    EXPECT_GE(InkRows(shown, 26, 42), 10) << "three tall strokes";
    window.DestroyWindow();
    UninstallQtPainting();
}

// The frame's skin picture, drawn at its own size from the top left.
class SkinnedFrame : public CWnd {
public:
    explicit SkinnedFrame(Gdiplus::Image* skin) : m_skin(skin) {}
    int paints = 0;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        ++paints;
        CPaintDC dc(this);
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        graphics.DrawImage(m_skin, 0, 0);
    }

private:
    Gdiplus::Image* m_skin;
};

// A label as the game draws one over a skin: no background, the null brush, only ink.
class TransparentLabel : public CWnd {
public:
    int paints = 0;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        ++paints;
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CPen pen(PS_SOLID, 1, RGB(255, 240, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&client);
        CFont font;
        font.CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        Utf8ToGbk("宋体").c_str());
        CFont* oldFont = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 240, 0));
        dc.DrawText(Utf8ToGbk("军棋对弈").c_str(), -1, &client,
                    DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        dc.SelectObject(oldFont);
        dc.SelectObject(oldPen);
    }
};

// The Qt backend with the Qt drawing services, and the frame's skin as the game loads it and as
// Qt reads it, to compare grabbed pictures with.
class SkinnedFrameTest : public ::testing::Test {
protected:
    SkinnedFrameTest() {
        InstallQtPainting();
        skinImage = std::make_unique<Gdiplus::Image>(WideFromUtf8(skinPath).c_str());
    }
    ~SkinnedFrameTest() override {
        skinImage.reset();
        UninstallQtPainting();
    }
    void SetUp() override { ASSERT_EQ(Gdiplus::Ok, skinImage->GetLastStatus()); }

    static constexpr const char* skinPath = JUNQI_SOURCE_DIR "/skin/image/800/frmback2.bmp";
    QtWindowHarness harness;
    std::unique_ptr<Gdiplus::Image> skinImage;
    const QImage skin = QImage(QString::fromUtf8(skinPath)).convertToFormat(QImage::Format_RGB32);
};

TEST_F(SkinnedFrameTest, ATransparentLabelIsComposedOverItsSkinnedParent) {
    ASSERT_GE(skin.width(), 360);
    ASSERT_GE(skin.height(), 240);

    SkinnedFrame frame(skinImage.get());
    TransparentLabel label;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 360, 240), nullptr, 0));
    const CRect labelRect(60, 90, 300, 140);
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, labelRect, &frame, 1));
    harness.PumpUntilIdle();
    const QImage shown = harness.Grab(frame.GetSafeHwnd()).convertToFormat(QImage::Format_RGB32);
    const std::string png = JUNQI_TEST_OUTPUT_DIR "/transparent-label-over-skin.png";
    ASSERT_TRUE(shown.save(QString::fromStdString(png), "PNG")) << png;

    // Outside the label the picture is the skin; inside, the skin wherever the label left its
    // pixels alone, and ink where it drew.
    int inkInside = 0, skinInside = 0, changedOutside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const bool same = shown.pixel(x, y) == skin.pixel(x, y);
            if (labelRect.PtInRect(CPoint(x, y))) {
                (same ? skinInside : inkInside) += 1;
            } else {
                changedOutside += !same;
            }
        }
    }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(inkInside, 2 * (labelRect.Width() + labelRect.Height())) << "outline and text";
    EXPECT_GT(skinInside, labelRect.Width() * labelRect.Height() * 3 / 4);
    EXPECT_EQ(shown.pixel(labelRect.left, labelRect.top), qRgb(255, 240, 0)) << "the outline";
    int inkInText = 0; // inside the outline: the glyphs
    for (int y = labelRect.top + 2; y < labelRect.bottom - 2; ++y) {
        for (int x = labelRect.left + 2; x < labelRect.right - 2; ++x) {
            inkInText += shown.pixel(x, y) != skin.pixel(x, y);
        }
    }
    EXPECT_GT(inkInText, 200);

    // The frame painting its skin anew paints over the label, which is painted over it again:
    // the picture comes back the same.
    const int labelPaints = label.paints;
    frame.Invalidate(FALSE);
    harness.PumpUntilIdle();
    EXPECT_EQ(label.paints, labelPaints + 1);
    EXPECT_EQ(harness.Grab(frame.GetSafeHwnd()).convertToFormat(QImage::Format_RGB32), shown);
    EXPECT_EQ(harness.Grab(label.GetSafeHwnd()).convertToFormat(QImage::Format_RGB32),
              shown.copy(labelRect.left, labelRect.top, labelRect.Width(), labelRect.Height()));

    label.DestroyWindow();
    frame.DestroyWindow();
}

// An edit whose background the dialog leaves transparent: it erases nothing, so the skin
// composed beneath its window shows through the control.
class TransparentEdit : public CEdit {
protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// The game window's case in one picture: a skinned frame, a transparent label over it and a
// hosted edit beside it, focused and typed into through an input-method commit.
TEST_F(SkinnedFrameTest, ALabelAndAFocusedEditTypedInChineseOverTheSkin) {

    SkinnedFrame frame(skinImage.get());
    TransparentLabel label;
    TransparentEdit edit;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 360, 240), nullptr, 0));
    const CRect labelRect(60, 40, 300, 90);
    const CRect editRect(60, 130, 300, 160);
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, labelRect, &frame, 1));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, editRect, &frame, 2));
    edit.SetFocus();
    harness.CommitInputText("布阵完毕");
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_EQ(edit.GetWindowTextString(), Utf8ToGbk("布阵完毕"));
    harness.PumpUntilIdle();

    const QImage shown = harness.Grab(frame.GetSafeHwnd()).convertToFormat(QImage::Format_RGB32);
    const std::string png = JUNQI_TEST_OUTPUT_DIR "/label-and-edit-over-skin.png";
    ASSERT_TRUE(shown.save(QString::fromStdString(png), "PNG")) << png;

    // Outside the two windows the skin; inside each, mostly the skin with the ink over it. The
    // caret may blink, so the edit is counted for its characters' dark pixels.
    int changedOutside = 0, labelInk = 0, editDark = 0, editSkin = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const bool same = shown.pixel(x, y) == skin.pixel(x, y);
            if (labelRect.PtInRect(CPoint(x, y))) {
                labelInk += !same;
            } else if (editRect.PtInRect(CPoint(x, y))) {
                editSkin += same;
                editDark += qGray(shown.pixel(x, y)) < 48 && !same;
            } else {
                changedOutside += !same;
            }
        }
    }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(labelInk, 2 * (labelRect.Width() + labelRect.Height())) << "outline and text";
    EXPECT_GT(editSkin, editRect.Width() * editRect.Height() / 2) << "the skin under the edit";
    EXPECT_GT(editDark, 60) << "four characters";

    edit.DestroyWindow();
    label.DestroyWindow();
    frame.DestroyWindow();
}

} // namespace
