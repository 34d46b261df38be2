#pragma once
// The Qt window harness behind a Qt-free header, so the tests of the game window keep the game's
// GBK literals: offscreen Qt with the project's fonts and the Qt drawing services, the manual
// clock, and the windows as Qt shows them.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QtWindowHarness;
class WindowTestDriver;

class QtDriver {
public:
    QtDriver();
    ~QtDriver();
    void PumpUntilIdle();
    void Advance(std::uint64_t ms);
    // The harness itself, for input at window coordinates.
    WindowTestDriver& Input();

    // A top-level window's picture in window coordinates, 0xAARRGGBB, transparent outside its
    // shape.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    };
    Picture Grab(HWND window) const;
    bool SaveGrab(HWND window, const std::string& name) const; // into the test's grab folder
    // The native widget's place on the screen and whether its size is fixed.
    RECT NativeGeometry(HWND window) const;
    bool NativeSizeFixed(HWND window) const;

private:
    std::unique_ptr<QtWindowHarness> m_harness;
};
