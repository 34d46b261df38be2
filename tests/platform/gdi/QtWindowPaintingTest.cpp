// A window on the real Qt backend paints GBK text through its paint context; the shown window,
// grabbed from Qt, holds the CJK glyphs in the font the game names.
#include "platform/base/Gbk.h"
#include "platform/gdi/WindowDC.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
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

} // namespace
