#pragma once
// Reading BMP pictures: the skin's bitmap files and the module's bitmap resources.

#include "platform/gdi/PixelSurface.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Decodes a BMP file (starting "BM") or a bare device-independent bitmap (starting with its
// info header, as resources hold them). Uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up
// or top-down. The result is a colour surface, or a monochrome one for 1 bit per pixel whose
// palette is black and white. Anything truncated, oversized or of another kind gives nothing;
// the reader never reads past size.
std::optional<PixelSurface> DecodeBmp(const std::uint8_t* data, std::size_t size);
