/*
 * Turns BMP bytes into a pixel surface in one pass: find the info header, check its fields, read
 * the palette, then convert row by row. Each offset is compared with size before anything is read
 * through it, so the later steps depend on the earlier checks and must keep their order. Input
 * that fails a check gives nullopt before a surface is made.
 */
#include "platform/gdi/BmpFile.h"

#include <vector>

namespace {

std::uint32_t Read32(const std::uint8_t* p) {
    // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t CompressionNone = 0;
constexpr std::uint32_t CompressionBitFields = 3;

} // namespace

std::optional<PixelSurface> DecodeBmp(const std::uint8_t* data, std::size_t size) {
    if (!data)
        return std::nullopt;
    std::size_t headerAt = 0;
    std::size_t pixelsAt = 0;
    const bool fileForm = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (fileForm) {
        if (size < 14)
            return std::nullopt;
        // Only the file form stores where the pixels start; for a bare bitmap the offset is worked
        // out after the palette.
        pixelsAt = Read32(data + 10);
        headerAt = 14;
    }
    if (size < headerAt + 40)
        return std::nullopt;
    const std::uint8_t* header = data + headerAt;
    const std::uint32_t headerSize = Read32(header);
    // The subtraction cannot wrap, because the check above guarantees at least 40 bytes after
    // headerAt.
    if (headerSize < 40 || headerSize > size - headerAt)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(Read32(header + 4));
    const auto rawHeight = static_cast<std::int32_t>(Read32(header + 8));
    const std::uint16_t bitsPerPixel = Read16(header + 14);
    const std::uint32_t compression = Read32(header + 16);
    std::uint32_t paletteCount = Read32(header + 32);
    // Limiting the height on both sides also makes the negation below free of overflow.
    if (width < 1 || width > PixelSurface::MaximumSide || rawHeight == 0 ||
        rawHeight < -PixelSurface::MaximumSide || rawHeight > PixelSurface::MaximumSide)
        return std::nullopt;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 &&
        bitsPerPixel != 32)
        return std::nullopt;
    if (compression != CompressionNone &&
        !(compression == CompressionBitFields && bitsPerPixel == 32))
        return std::nullopt;

    std::size_t paletteAt = headerAt + headerSize;
    // With bit fields in a 40-byte header the three masks follow it; only the usual
    // 0x00FF0000 / 0x0000FF00 / 0x000000FF layout is read.
    if (compression == CompressionBitFields) {
        if (headerSize == 40) {
            if (size < paletteAt + 12)
                return std::nullopt;
            if (Read32(data + paletteAt) != 0x00FF0000 ||
                Read32(data + paletteAt + 4) != 0x0000FF00 || Read32(data + paletteAt + 8) != 0xFF)
                return std::nullopt;
            paletteAt += 12;
        }
    }
    std::vector<std::uint32_t> palette;
    if (bitsPerPixel <= 8) {
        const std::uint32_t maximum = 1u << bitsPerPixel;
        // Zero means a full palette, and a larger count is cut to what the index can address: 16
        // entries for 4 bits per pixel.
        if (paletteCount == 0 || paletteCount > maximum)
            paletteCount = maximum;
        // Dividing the remaining bytes instead of multiplying the count keeps the comparison free
        // of overflow.
        if (paletteAt > size || (size - paletteAt) / 4 < paletteCount)
            return std::nullopt;
        for (std::uint32_t i = 0; i < paletteCount; ++i) {
            const std::uint8_t* entry = data + paletteAt + 4 * i;
            palette.push_back((entry[2] << 16) | (entry[1] << 8) | entry[0]);
        }
    }
    if (!fileForm)
        pixelsAt = paletteAt + palette.size() * 4;

    // Rows are padded to 4 bytes: 9 pixels of 4 bits are 36 bits, which round up to 8 bytes. A
    // width of at least 1 keeps the stride above zero for the division below.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    if (pixelsAt > size || (size - pixelsAt) / stride < static_cast<std::size_t>(height))
        return std::nullopt;

    // Either order of black and white qualifies, since pixels are stored as palette colours and
    // not as raw bits.
    const bool monochrome = bitsPerPixel == 1 && palette.size() == 2 &&
                            ((palette[0] == 0 && palette[1] == 0xFFFFFF) ||
                             (palette[0] == 0xFFFFFF && palette[1] == 0));
    PixelSurface surface(width, height, monochrome ? PixelFormat::Monochrome : PixelFormat::Colour);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = data + pixelsAt + stride * row;
        // A bottom-up picture is flipped here: with height 3, file row 0 goes to surface row 2.
        std::uint32_t* out = surface.Row(topDown ? row : height - 1 - row);
        for (int column = 0; column < width; ++column) {
            std::uint32_t pixel = 0;
            switch (bitsPerPixel) {
            case 1:
            case 4:
            case 8: {
                const std::size_t bit = static_cast<std::size_t>(column) * bitsPerPixel;
                // The leftmost pixel sits in the highest bits. At 4 bits per pixel, column 2
                // starts at bit 8 and is shifted by 4, column 3 at bit 12 and is shifted by 0.
                const unsigned shift = 8 - bitsPerPixel - (bit % 8);
                const unsigned index = (line[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
                // A palette shorter than the index range leaves some indices without an entry;
                // those pixels become black.
                pixel = index < palette.size() ? palette[index] : 0;
                break;
            }
            case 24:
                pixel =
                    (line[column * 3 + 2] << 16) | (line[column * 3 + 1] << 8) | line[column * 3];
                break;
            default:
                pixel = Read32(line + column * 4) & 0xFFFFFF;
                break;
            }
            out[column] = pixel;
        }
    }
    return surface;
}
