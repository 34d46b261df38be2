#pragma once
// The desktop's form of the program's icons: the largest image of an icon file (32-bit images
// with their alpha, older ones with their mask as the alpha) as a PNG file, uncompressed inside
// its zlib stream. The icon file is the program's own resource, but is read with its sizes
// checked all the same.

#include <cstddef>
#include <cstdint>
#include <string>

// The PNG bytes; empty when the icon file holds no image this reads (only 32-bit images of at
// most 256 x 256 pixels, stored as device-independent bitmaps).
std::string IconFileToPng(const std::uint8_t* icon, std::size_t size);
