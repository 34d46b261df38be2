#include "platform/testing/HeadlessWindowHarness.h"

#include "platform/window/PaintSurface.h"

HeadlessWindowHarness::HeadlessWindowHarness(SIZE screen) : m_backend(screen) {
    InstallWindowBackend(&m_backend);
}

HeadlessWindowHarness::~HeadlessWindowHarness() {
    DestroyAllWindows();
    InstallWindowBackend(nullptr);
}

std::uint32_t HeadlessWindowHarness::PixelAt(HWND window, int x, int y) const {
    const PaintSurface surface = GetWindowPaintSurface(window);
    return surface.Contains(x, y) ? surface.At(x, y) : 0;
}
