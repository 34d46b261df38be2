/*
 * Converts one image of an icon file into a complete PNG held in a string. It walks the icon
 * directory to choose an entry, checks that entry's bitmap against the file size, then rewrites
 * its pixels as top-down RGBA rows. Those rows are wrapped in a zlib stream and framed as PNG
 * chunks. Input numbers are little-endian while PNG numbers are big-endian, hence the separate
 * read and write helpers. Any failed check ends with an empty string before output starts.
 */
#include "app/IconPng.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::uint32_t Read32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t Read16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void PutBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// The CRC-32 that PNG uses, one table lookup per byte. The table is built on the first call; from
// lets the caller leave out bytes already in the string.
std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc = table[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the chunk's type and data but
    // not its length.
    const std::size_t start = out.size();
    out += type;
    out += data;
    PutBig32(out, Crc32(out, start));
}

// A zlib stream of stored blocks: no compression is needed for a 32 x 32 picture.
std::string StoredZlib(const std::string& raw) {
    std::string out("\x78\x01", 2);
    std::size_t at = 0;
    // The body runs at least once, so even empty input gets the final block a valid stream needs.
    do {
        // A stored block has a 16-bit length. A 256 x 256 picture has 262400 raw bytes and so
        // takes four full blocks and one of 260.
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        // The length is repeated as its complement: 4128 bytes (0x1020) give 20 10 and then DF EF.
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes. The remainder at each step keeps both sums below 65521,
    // so they fit the two halves of the final number.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, b << 16 | a);
    return out;
}

} // namespace

std::string IconFileToPng(const std::uint8_t* icon, std::size_t size) {
    if (icon == nullptr || size < 6 || Read16(icon + 2) != 1) {
        return {};
    }
    const std::size_t count = Read16(icon + 4);
    if (size < 6 + 16 * count) {
        return {};
    }
    // The largest 32-bit image.
    std::size_t best = count;
    std::uint32_t bestSide = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = icon + 6 + 16 * i;
        // The directory has one byte for the width, so 256 is stored as 0. Of equally wide images
        // the first is kept.
        const std::uint32_t side = entry[0] == 0 ? 256 : entry[0];
        if (Read16(entry + 6) == 32 && side > bestSide) {
            best = i;
            bestSide = side;
        }
    }
    if (best == count) {
        return {};
    }
    const std::uint8_t* entry = icon + 6 + 16 * best;
    const std::size_t imageSize = Read32(entry + 8);
    const std::size_t offset = Read32(entry + 12);
    // The offset is tested first so that size - offset cannot wrap around; adding offset and
    // imageSize instead could overflow where size_t has 32 bits.
    if (offset > size || imageSize > size - offset || imageSize < 40) {
        return {};
    }
    const std::uint8_t* image = icon + offset;
    const std::uint32_t headerSize = Read32(image);
    const auto width = static_cast<std::int32_t>(Read32(image + 4));
    // An icon's bitmap states the height of its colour rows and mask rows together: 64 for a
    // picture 32 high.
    const auto doubledHeight = static_cast<std::int32_t>(Read32(image + 8));
    if (headerSize < 40 || headerSize > imageSize || Read16(image + 14) != 32 || width <= 0 ||
        width > 256 || doubledHeight <= 0 || doubledHeight > 512 || doubledHeight % 2 != 0) {
        return {};
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(doubledHeight / 2);
    // Mask rows hold one bit per pixel, padded to four bytes: width 32 takes 4 bytes, width 48
    // takes 8.
    const std::size_t maskStride = (w + 31) / 32 * 4;
    // For 32 x 32 with a 40-byte header this needs 40 + 4096 + 128 = 4264 bytes. Passing it keeps
    // all pixel and mask reads below inside the image.
    if (headerSize + w * h * 4 + maskStride * h > imageSize) {
        return {};
    }
    const std::uint8_t* pixels = image + headerSize;
    const std::uint8_t* mask = pixels + w * h * 4;
    // If every alpha byte is zero, the picture would be invisible, so the mask then decides the
    // transparency.
    bool anyAlpha = false;
    for (std::size_t i = 0; i < w * h; ++i) {
        anyAlpha = anyAlpha || pixels[i * 4 + 3] != 0;
    }
    // Rows bottom-up in BGRA; the PNG wants them top-down in RGBA, each after its filter byte.
    std::string raw;
    raw.reserve(h * (1 + w * 4));
    for (std::size_t row = 0; row < h; ++row) {
        const std::size_t source = h - 1 - row;
        raw += '\0';
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* bgra = pixels + (source * w + x) * 4;
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. A set bit means
            // transparent.
            const bool masked = (mask[source * maskStride + x / 8] >> (7 - x % 8) & 1) != 0;
            raw += static_cast<char>(bgra[2]);
            raw += static_cast<char>(bgra[1]);
            raw += static_cast<char>(bgra[0]);
            raw += static_cast<char>(anyAlpha ? bgra[3] : (masked ? 0 : 255));
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(w));
    PutBig32(header, static_cast<std::uint32_t>(h));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
    return png;
}
