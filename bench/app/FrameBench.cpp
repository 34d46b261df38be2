// Composing one frame of the game window: the skin background copied whole, 100 pieces copied
// with their black-keyed transparency and one line of text, into a memory bitmap, and the same
// followed by the copy onto a window's client surface (the headless backend's buffer in memory,
// and a real Qt window's, offscreen).
#include "BenchQt.h"

#include "app/BitmapDrawing.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int Pieces = 100;

struct Scene {
    CDC background, pieces, frame;
    CBitmap backgroundBitmap, piecesBitmap, frameBitmap;
    CBitmap *oldBackground = nullptr, *oldPieces = nullptr, *oldFrame = nullptr;
    CFont font;

    Scene() {
        for (auto [dc, bitmap, old, width, height] :
             {std::tuple{&background, &backgroundBitmap, &oldBackground, Width, Height},
              std::tuple{&pieces, &piecesBitmap, &oldPieces, 12 * 32, 4 * 32},
              std::tuple{&frame, &frameBitmap, &oldFrame, Width, Height}}) {
            dc->CreateCompatibleDC(nullptr);
            bitmap->CreateBitmap(width, height, 1, 32, nullptr);
            *old = dc->SelectObject(bitmap);
        }
        for (int y = 0; y < Height; y += 16)
            for (int x = 0; x < Width; x += 16)
                background.FillSolidRect(x, y, 16, 16, RGB(x / 4, y / 3, (x + y) / 8));
        // Each piece cell: a coloured disc-like block on black, the transparent colour.
        pieces.FillSolidRect(0, 0, 12 * 32, 4 * 32, RGB(0, 0, 0));
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 12; ++column)
                pieces.FillSolidRect(column * 32 + 4, row * 32 + 4, 24, 24,
                                     RGB(40 + column * 15, 60 * row, 200));
        font.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    }
    ~Scene() {
        background.SelectObject(oldBackground);
        pieces.SelectObject(oldPieces);
        frame.SelectObject(oldFrame);
    }

    // Out of line, so that a profiler can count one repaint (callgrind --toggle-collect).
    [[gnu::noinline]] void Compose() {
        frame.BitBlt(0, 0, Width, Height, &background, 0, 0, SRCCOPY);
        for (int i = 0; i < Pieces; ++i) {
            const int x = 20 + (i % 17) * 40;
            const int y = 20 + (i / 17) * 35;
            TransparentStretchBlt(&frame, x, y, 32, 32, &pieces, (i % 12) * 32, (i % 4) * 32, 32,
                                  32, RGB(0, 0, 0));
        }
        CFont* old = frame.SelectObject(&font);
        frame.SetBkMode(TRANSPARENT);
        frame.SetTextColor(RGB(255, 255, 255));
        frame.TextOut(20, 740, "倒计时：25 秒  红方 [player1] 对 蓝方 [player2]");
        frame.SelectObject(old);
    }
};

void ComposeOntoWindow(benchmark::State& state, Scene& scene) {
    CWnd window;
    window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, Width, Height), nullptr, 0);
    for (auto _ : state) {
        scene.Compose();
        CClientDC dc(&window);
        dc.BitBlt(0, 0, Width, Height, &scene.frame, 0, 0, SRCCOPY);
    }
    window.DestroyWindow();
}

// Text needs Qt; every benchmark runs with the Qt drawing services in place.
void BM_ComposeFrameIntoMemoryBitmap(benchmark::State& state) {
    auto qt = MakeQtDriver();
    Scene scene;
    for (auto _ : state) {
        scene.Compose();
        benchmark::DoNotOptimize(scene.frame.GetPixel(500, 400));
    }
}
BENCHMARK(BM_ComposeFrameIntoMemoryBitmap)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ComposeFrameOntoQtWindow(benchmark::State& state) {
    auto qt = MakeQtDriver();
    Scene scene;
    ComposeOntoWindow(state, scene);
}
BENCHMARK(BM_ComposeFrameOntoQtWindow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ComposeFrameOntoHeadlessWindow(benchmark::State& state) {
    auto qt = MakeQtDriver();
    qt.reset(); // Qt stays up for the text; the windows are the headless backend's
    HeadlessWindowHarness harness;
    Scene scene;
    ComposeOntoWindow(state, scene);
}
BENCHMARK(BM_ComposeFrameOntoHeadlessWindow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
