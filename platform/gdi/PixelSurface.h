#pragma once
// PixelSurface: the pixels behind every bitmap, icon, image frame and window buffer.
//
// A pixel is a 32-bit word 0xAARRGGBB (the memory layout Qt's 32-bit image formats read, so the
// Qt part can draw text straight into a surface). Colour surfaces are opaque: they are written
// 0xFFRRGGBB and only the low 24 bits are read. Monochrome surfaces hold 0x000000 (0) and
// 0xFFFFFF (1) only. Alpha surfaces (image frames, icons) are premultiplied.
//
// A surface either owns its pixels or wraps a buffer it does not own (a window's backing store,
// rows `stride` pixels apart); copying a surface always makes an owning copy.

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

enum class PixelFormat { Colour, Monochrome, Alpha };

class PixelSurface {
public:
    // Largest side accepted; anything larger from outside (a file, a caller's size) is refused.
    static constexpr int MaximumSide = 16384;

    PixelSurface() = default;
    // A surface of the given size, black (transparent for alpha surfaces). Sizes below 1 or above
    // MaximumSide give an empty (invalid) surface.
    PixelSurface(int width, int height, PixelFormat format);
    // A colour surface over pixels owned by someone else, who keeps them alive and in place for
    // the surface's life. stride is in pixels and at least width.
    PixelSurface(std::uint32_t* pixels, int width, int height, int stride);
    PixelSurface(const PixelSurface& other);
    PixelSurface& operator=(const PixelSurface& other);
    PixelSurface(PixelSurface&& other) noexcept;
    PixelSurface& operator=(PixelSurface&& other) noexcept;

    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PixelFormat Format() const { return m_format; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Unchecked access: the caller keeps 0 <= x < Width(), 0 <= y < Height().
    std::uint32_t& At(int x, int y) { return Row(y)[x]; }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
    std::uint32_t* Row(int y) { return m_data + static_cast<std::size_t>(y) * m_stride; }
    const std::uint32_t* Row(int y) const {
        return m_data + static_cast<std::size_t>(y) * m_stride;
    }
    std::uint32_t* Data() { return m_data; }
    const std::uint32_t* Data() const { return m_data; }
    int BytesPerLine() const { return m_stride * 4; }

    // The colour of a pixel as COLORREF; CLR_INVALID outside. Alpha pixels read as their colour
    // over black.
    COLORREF ColourAt(int x, int y) const;
    void Fill(std::uint32_t pixel);

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    PixelFormat m_format = PixelFormat::Colour;
    std::uint32_t* m_data = nullptr;
    std::vector<std::uint32_t> m_storage;
};

// Conversions between COLORREF (0x00BBGGRR) and the opaque pixel word (0x00RRGGBB).
constexpr std::uint32_t PixelFromColour(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}
constexpr COLORREF ColourFromPixel(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}
constexpr std::uint32_t RgbBits(std::uint32_t pixel) {
    return pixel & 0x00FFFFFFu;
}

// Source-over of a premultiplied pixel onto an opaque one; the result is opaque.
inline std::uint32_t BlendOver(std::uint32_t destination, std::uint32_t source) {
    const std::uint32_t alpha = source >> 24;
    if (alpha == 255)
        return source | 0xFF000000u;
    if (alpha == 0)
        return destination;
    const std::uint32_t keep = 255 - alpha;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t d = (destination >> shift) & 0xFF;
        const std::uint32_t s = (source >> shift) & 0xFF;
        std::uint32_t value = s + (d * keep + 127) / 255;
        result |= (value > 255 ? 255 : value) << shift;
    }
    return result | 0xFF000000u;
}
