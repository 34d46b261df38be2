#include "platform/gdi/SysColors.h"

#include <array>
#include <memory>

namespace {

constexpr int colourCount = 23;

// The classic desktop scheme; the face matches the window system's default background.
constexpr std::array<COLORREF, colourCount> kColours = {
    RGB(200, 200, 200), // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(240, 240, 240), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // dark shadow
    RGB(227, 227, 227), // light
};

struct SysBrushes {
    SysBrushes() {
        for (int i = 0; i < colourCount; ++i) {
            brushes[static_cast<std::size_t>(i)] =
                CreateSolidBrush(kColours[static_cast<std::size_t>(i)]);
            brushes[static_cast<std::size_t>(i)]->stock = true;
        }
    }
    std::array<HBRUSH, colourCount> brushes{};
};

} // namespace

COLORREF GetSysColor(int index) {
    return index >= 0 && index < colourCount ? kColours[static_cast<std::size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= colourCount) {
        return nullptr;
    }
    static SysBrushes brushes;
    return brushes.brushes[static_cast<std::size_t>(index)];
}
