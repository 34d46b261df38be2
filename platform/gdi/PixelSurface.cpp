/*
 * Pixel buffers are built, copied and moved here, whether they sit in the object's own vector or
 * belong to someone else. Ownership has no flag: a surface owns its pixels when m_data points at
 * m_storage's buffer, so the two must change together. A refused size or null buffer leaves the
 * empty surface of the member defaults, on which Fill does nothing.
 */
#include "platform/gdi/PixelSurface.h"

#include <algorithm>
#include <utility>

PixelSurface::PixelSurface(int width, int height, PixelFormat format) : m_format(format) {
    if (width < 1 || height < 1 || width > MaximumSide || height > MaximumSide)
        return;
    m_width = width;
    m_height = height;
    m_stride = width;
    m_storage.assign(static_cast<std::size_t>(width) * height,
                     format == PixelFormat::Colour ? 0xFF000000u : 0u);
    m_data = m_storage.data();
}

PixelSurface::PixelSurface(std::uint32_t* pixels, int width, int height, int stride) {
    if (!pixels || width < 1 || height < 1 || width > MaximumSide || height > MaximumSide ||
        stride < width)
        return;
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_data = pixels;
}

PixelSurface::PixelSurface(const PixelSurface& other)
    : m_width(other.m_width), m_height(other.m_height), m_stride(other.m_width),
      m_format(other.m_format) {
    // Rows are packed in the copy: a wrapped buffer 100 wide with stride 128 becomes stride 100,
    // without the padding.
    m_storage.resize(static_cast<std::size_t>(m_width) * m_height);
    for (int row = 0; row < m_height; ++row)
        std::copy(other.Row(row), other.Row(row) + m_width, m_storage.data() + row * m_width);
    m_data = m_storage.empty() ? nullptr : m_storage.data();
}

PixelSurface& PixelSurface::operator=(const PixelSurface& other) {
    if (this != &other)
        *this = PixelSurface(other);
    return *this;
}

PixelSurface::PixelSurface(PixelSurface&& other) noexcept {
    *this = std::move(other);
}

PixelSurface& PixelSurface::operator=(PixelSurface&& other) noexcept {
    if (this == &other)
        return *this;
    // Read before m_storage is moved, as the vector then gives up its buffer. An owned buffer
    // keeps its address through the move; for a wrapped one only the pointer passes on.
    const bool owning = other.m_data && other.m_data == other.m_storage.data();
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_stride = std::exchange(other.m_stride, 0);
    m_format = other.m_format;
    m_storage = std::move(other.m_storage);
    m_data = owning ? m_storage.data() : other.m_data;
    other.m_data = nullptr;
    other.m_storage.clear();
    return *this;
}

COLORREF PixelSurface::ColourAt(int x, int y) const {
    if (!Contains(x, y))
        return CLR_INVALID;
    return ColourFromPixel(RgbBits(At(x, y)));
}

void PixelSurface::Fill(std::uint32_t pixel) {
    for (int row = 0; row < m_height; ++row)
        std::fill(Row(row), Row(row) + m_width, pixel);
}
