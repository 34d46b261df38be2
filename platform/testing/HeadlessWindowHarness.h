#pragma once
// The window test driver on the headless backend: no Qt, no display; client surfaces live in
// memory and can be read pixel by pixel.

#include "platform/testing/WindowTestDriver.h"
#include "platform/window/HeadlessBackend.h"

class HeadlessWindowHarness : public WindowTestDriver {
public:
    explicit HeadlessWindowHarness(SIZE screen = SIZE{1024, 768});
    ~HeadlessWindowHarness() override;
    HeadlessBackend& Backend() { return m_backend; }
    // The pixel its top-level window shows at a point of a window's client area (0xFFRRGGBB):
    // for a child, whatever is composed there, a sibling above it included; 0 outside the client
    // area or the top-level window's surface.
    std::uint32_t PixelAt(HWND window, int x, int y) const;

protected:
    // Keys and text for a window with a headless edit go to the edit first, as they go to the Qt
    // widget that has the keyboard.
    void InjectKey(UINT virtualKey, bool down) override;
    void InjectText(const std::string& utf8, bool inputMethodCommit) override;

private:
    HeadlessBackend m_backend;
};
