// Windows paint through the drawing layer's device contexts: WM_ERASEBKGND and WM_PAINT get a
// context on the window's client surface, clipped to the update area; a client context draws at
// any time.
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr COLORREF Skin = RGB(250, 250, 200);
constexpr COLORREF Ink = RGB(200, 20, 20);

std::uint32_t Pixel(COLORREF colour) {
    return PixelFromColour(colour) | 0xFF000000u;
}

class PaintedWindow : public CWnd {
public:
    std::function<void(CDC*)> erase;
    std::function<void(CPaintDC&)> paint;
    int erases = 0;
    int paints = 0;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override {
        ++erases;
        if (!erase)
            return CWnd::OnEraseBkgnd(dc);
        erase(dc);
        return TRUE;
    }
    void OnPaint() override {
        ++paints;
        CPaintDC dc(this);
        if (paint)
            paint(dc);
    }
};

class WindowPainting : public ::testing::Test {
protected:
    HeadlessWindowHarness harness;
    PaintedWindow window;

    void Open() {
        ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30),
                                    nullptr, 0));
    }
};

TEST_F(WindowPainting, EraseAndPaintDrawIntoTheClientSurface) {
    window.erase = [](CDC* dc) {
        ASSERT_NE(nullptr, dc);
        CRect client(0, 0, 40, 30);
        dc->FillSolidRect(&client, Skin);
    };
    window.paint = [](CPaintDC& dc) {
        ASSERT_NE(nullptr, dc.GetSafeHdc());
        CPen pen(PS_SOLID, 3, Ink);
        CPen* old = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(5, 5, 20, 15);
        dc.SelectObject(old);
    };
    Open();
    window.Invalidate(TRUE);
    harness.PumpUntilIdle();
    EXPECT_GE(window.erases, 1);
    EXPECT_GE(window.paints, 1);
    EXPECT_EQ(Pixel(Skin), harness.PixelAt(window.GetSafeHwnd(), 30, 25));
    EXPECT_EQ(Pixel(Ink), harness.PixelAt(window.GetSafeHwnd(), 5, 5));
    EXPECT_EQ(Pixel(Ink), harness.PixelAt(window.GetSafeHwnd(), 20, 14)) << "3-pixel pen";
    EXPECT_EQ(Pixel(Skin), harness.PixelAt(window.GetSafeHwnd(), 10, 10)) << "null brush";
}

TEST_F(WindowPainting, APaintIsClippedToTheUpdateArea) {
    window.erase = [](CDC*) {};
    Open();
    harness.PumpUntilIdle();
    COLORREF fill = RGB(1, 1, 1);
    window.paint = [&](CPaintDC& dc) { dc.FillSolidRect(0, 0, 40, 30, fill); };
    window.Invalidate(FALSE);
    harness.PumpUntilIdle();
    ASSERT_EQ(Pixel(fill), harness.PixelAt(window.GetSafeHwnd(), 39, 29));
    fill = RGB(2, 2, 2);
    const CRect part(10, 10, 20, 15);
    window.InvalidateRect(&part, FALSE);
    harness.PumpUntilIdle();
    EXPECT_EQ(Pixel(RGB(2, 2, 2)), harness.PixelAt(window.GetSafeHwnd(), 10, 10));
    EXPECT_EQ(Pixel(RGB(2, 2, 2)), harness.PixelAt(window.GetSafeHwnd(), 19, 14));
    EXPECT_EQ(Pixel(RGB(1, 1, 1)), harness.PixelAt(window.GetSafeHwnd(), 20, 14));
    EXPECT_EQ(Pixel(RGB(1, 1, 1)), harness.PixelAt(window.GetSafeHwnd(), 9, 10));
}

TEST_F(WindowPainting, APaintThroughAMemoryBitmapReachesTheWindowInOneCopy) {
    window.erase = [](CDC*) {};
    window.paint = [](CPaintDC& dc) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 40, 30);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 40, 30, Skin);
        memory.FillSolidRect(8, 8, 4, 4, Ink);
        dc.BitBlt(0, 0, 40, 30, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    };
    Open();
    window.Invalidate(FALSE);
    harness.PumpUntilIdle();
    EXPECT_EQ(Pixel(Skin), harness.PixelAt(window.GetSafeHwnd(), 0, 0));
    EXPECT_EQ(Pixel(Ink), harness.PixelAt(window.GetSafeHwnd(), 11, 11));
}

TEST_F(WindowPainting, AClientContextDrawsOutsideOfPainting) {
    window.erase = [](CDC*) {};
    Open();
    harness.PumpUntilIdle();
    {
        CClientDC dc(&window);
        ASSERT_NE(nullptr, dc.GetSafeHdc());
        dc.FillSolidRect(0, 0, 1, 1, Ink);
    }
    EXPECT_EQ(Pixel(Ink), harness.PixelAt(window.GetSafeHwnd(), 0, 0));
    CWnd none;
    CClientDC nowhere(&none);
    EXPECT_EQ(nullptr, nowhere.GetSafeHdc());
    nowhere.FillSolidRect(0, 0, 1, 1, Ink); // draws nowhere, harmlessly
}

} // namespace
