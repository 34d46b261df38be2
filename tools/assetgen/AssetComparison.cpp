/*
 * Decides whether a generated asset agrees with its committed copy and, if not, puts the reason
 * into words. Identical bytes pass at once; otherwise the name's suffix selects a reader, which
 * runs over both files. A reader walks the container by hand and splits it into bytes that must
 * match exactly and pixels in stored order, with the image sizes kept beside them so that a pixel
 * index can be traced back to a position. Refusals travel as text inside the decoded result, not
 * as exceptions. Pixels are compared only after the exact bytes and the pixel counts agree,
 * because one index then runs through both lists.
 */
#include "AssetComparison.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A pixel as stored (not premultiplied); masked is an icon's mask bit.
struct Pixel {
    QRgb stored = 0;
    bool masked = false;
};

// Selects the rule in WithinTolerance; ReadGif is the one reader that sets ColourCube.
enum class PixelKind { TrueColour, ColourCube };

struct Frame {
    int width = 0, height = 0;
};

// A picture split into the bytes that must agree exactly and the pixels that may differ within
// the tolerance.
struct Decoded {
    // Non-empty means the reader refused the file; the other fields then carry nothing to compare.
    std::string error;
    QByteArray fixedBytes;
    // The pixels of all images one after another, in the order of frames, so the sizes in frames
    // add up to the length of this list.
    std::vector<Pixel> pixels;
    std::vector<Frame> frames;
    PixelKind kind = PixelKind::TrueColour;
};

Decoded Refused(const std::string& reason) {
    Decoded decoded;
    decoded.error = reason;
    return decoded;
}

// The cast to an unsigned byte matters where char is signed: 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil the shifts below. The offset is not checked here, so callers test the size
// first.
std::uint32_t Byte(const QByteArray& bytes, qsizetype offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}
std::uint32_t Le16(const QByteArray& bytes, qsizetype offset) {
    return Byte(bytes, offset) | Byte(bytes, offset + 1) << 8;
}
std::uint32_t Le32(const QByteArray& bytes, qsizetype offset) {
    return Le16(bytes, offset) | Le16(bytes, offset + 2) << 16;
}
// PNG stores its lengths with the high byte first, unlike BMP and ICO, which use Le16 and Le32.
std::uint32_t Be32(const QByteArray& bytes, qsizetype offset) {
    return Byte(bytes, offset) << 24 | Byte(bytes, offset + 1) << 16 |
           Byte(bytes, offset + 2) << 8 | Byte(bytes, offset + 3);
}

// Converting to one unpremultiplied format lets palette and true colour images go through the same
// pixel comparison. Pixels are appended, so repeated calls collect an animation's frames.
void AppendImage(Decoded& decoded, const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    decoded.frames.push_back({image.width(), image.height()});
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            decoded.pixels.push_back({row[x], false});
    }
}

// Bounds the sides read from BMP and ICO headers, so width times height is at most 2^28 and still
// fits the int product in Where.
constexpr int kLargestSide = 1 << 14;

// The form the generator writes: a 40-byte info header, 24 bits, no compression.
Decoded ReadBmp(const QByteArray& bytes) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers the fixed
    // offsets read below.
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return Refused("not a BMP file");
    const std::uint32_t offset = Le32(bytes, 10);
    const auto width = static_cast<std::int32_t>(Le32(bytes, 18));
    const auto height = static_cast<std::int32_t>(Le32(bytes, 22));
    if (Le32(bytes, 14) != 40 || Le16(bytes, 28) != 24 || Le32(bytes, 30) != 0 || width <= 0 ||
        height <= 0 || width > kLargestSide || height > kLargestSide || offset < 54)
        return Refused("not an uncompressed 24-bit BMP");
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
    const qsizetype stride = (static_cast<qsizetype>(width) * 3 + 3) & ~qsizetype{3};
    if (offset + stride * height > bytes.size())
        return Refused("BMP pixel data cut short");
    Decoded decoded;
    decoded.fixedBytes = bytes.left(offset);
    decoded.frames.push_back({width, height});
    for (int row = 0; row < height; ++row) {
        const qsizetype start = offset + row * stride;
        for (int x = 0; x < width; ++x) {
            const qsizetype at = start + x * 3;
            // The file stores blue, green, red; qRgb sets alpha to 255.
            decoded.pixels.push_back(
                {qRgb(static_cast<int>(Byte(bytes, at + 2)), static_cast<int>(Byte(bytes, at + 1)),
                      static_cast<int>(Byte(bytes, at))),
                 false});
        }
        // The 0 to 3 padding bytes of the row are not pixels, so they must match exactly, as must
        // whatever follows the last row.
        decoded.fixedBytes.append(bytes.mid(start + width * 3, stride - width * 3));
    }
    decoded.fixedBytes.append(bytes.mid(offset + stride * height));
    return decoded;
}

// The form the generator writes: 32-bit images with their mask, laid end to end after the
// directory.
Decoded ReadIco(const QByteArray& bytes) {
    if (bytes.size() < 6 || Le16(bytes, 0) != 0 || Le16(bytes, 2) != 1)
        return Refused("not an icon file");
    const std::uint32_t count = Le16(bytes, 4);
    qsizetype next = 6 + 16 * static_cast<qsizetype>(count);
    if (next > bytes.size())
        return Refused("icon directory cut short");
    Decoded decoded;
    decoded.fixedBytes = bytes.left(next);
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * static_cast<qsizetype>(i);
        const qsizetype size = Le32(bytes, entry + 8);
        // Each directory entry must point exactly where the previous image ended. The extra 40
        // bytes make the info header readable before its fields are used.
        if (Le32(bytes, entry + 12) != next || next + 40 > bytes.size())
            return Refused("icon images not laid end to end");
        const auto width = static_cast<std::int32_t>(Le32(bytes, next + 4));
        // The header's height counts the colour rows and the mask rows together, so a 32-pixel
        // icon stores 64 and an odd value is refused.
        const auto doubledHeight = static_cast<std::int32_t>(Le32(bytes, next + 8));
        if (Le32(bytes, next) != 40 || Le16(bytes, next + 14) != 32 ||
            Le32(bytes, next + 16) != 0 || width <= 0 || width > kLargestSide ||
            doubledHeight <= 0 || doubledHeight > 2 * kLargestSide || doubledHeight % 2 != 0)
            return Refused("not a 32-bit icon image");
        const int height = doubledHeight / 2;
        // One bit per pixel, padded to 32 bits a row: width 48 gives (79 / 32) * 4 = 8 bytes.
        const qsizetype maskStride = ((width + 31) / 32) * 4;
        const qsizetype pixelBytes = static_cast<qsizetype>(width) * height * 4;
        // With the size equal to header, pixels and mask, and inside the file, the reads below
        // need no checks of their own. A 32 by 32 image takes 40 + 4096 + 128 = 4264 bytes.
        if (size != 40 + pixelBytes + maskStride * height || next + size > bytes.size())
            return Refused("icon image size does not match its header");
        decoded.fixedBytes.append(bytes.mid(next, 40));
        decoded.frames.push_back({width, height});
        const qsizetype pixels = next + 40;
        const qsizetype mask = pixels + pixelBytes;
        for (int row = 0; row < height; ++row) {
            QByteArray maskRow = bytes.mid(mask + row * maskStride, maskStride);
            for (int x = 0; x < width; ++x) {
                const qsizetype at = pixels + (static_cast<qsizetype>(row) * width + x) * 4;
                Pixel pixel{qRgba(static_cast<int>(Byte(bytes, at + 2)),
                                  static_cast<int>(Byte(bytes, at + 1)),
                                  static_cast<int>(Byte(bytes, at)),
                                  static_cast<int>(Byte(bytes, at + 3))),
                            false};
                // The leftmost pixel sits in the highest bit: x = 10 is bit 0x20 of byte 1.
                const char bit = static_cast<char>(0x80 >> (x % 8));
                pixel.masked = (maskRow[x / 8] & bit) != 0;
                // Clearing the bit takes it out of the exact comparison, since the pixel now
                // carries it; what remains of the row is padding.
                maskRow[x / 8] = static_cast<char>(maskRow[x / 8] & ~bit);
                decoded.pixels.push_back(pixel);
            }
            // The mask's padding bits stay exact.
            decoded.fixedBytes.append(maskRow);
        }
        next += size;
    }
    if (next != bytes.size())
        return Refused("bytes after the last icon image");
    return decoded;
}

// Every chunk but the image data exact; the pixels decoded.
Decoded ReadPng(const QByteArray& bytes) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return Refused("not a PNG file");
    Decoded decoded;
    decoded.fixedBytes = signature;
    qsizetype at = signature.size();
    bool inImageData = false;
    while (at < bytes.size()) {
        // A chunk has 12 bytes around its data: length, type and checksum, 4 each. The stored
        // length counts the data alone.
        if (at + 12 > bytes.size())
            return Refused("PNG chunk cut short");
        const qsizetype length = Be32(bytes, at);
        if (length > bytes.size() - at - 12)
            return Refused("PNG chunk runs past the end");
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT") {
            // Only where the image data lies is fixed, not how it is cut or compressed.
            if (!inImageData)
                decoded.fixedBytes.append("IDAT");
            // A run of IDAT chunks leaves a single marker, so image data cut into one chunk or
            // three gives the same fixed bytes. A different chunk in between ends the run.
            inImageData = true;
        } else {
            decoded.fixedBytes.append(bytes.mid(at, length + 12));
            inImageData = false;
        }
        at += length + 12;
    }
    const QImage image = QImage::fromData(bytes, "png");
    if (image.isNull())
        return Refused("PNG pixel data not decodable");
    AppendImage(decoded, image);
    return decoded;
}

// Every block exact but the compressed frame data; the frames decoded.
Decoded ReadGif(const QByteArray& bytes) {
    if (bytes.size() < 13 || !(bytes.startsWith("GIF89a") || bytes.startsWith("GIF87a")))
        return Refused("not a GIF file");
    // Bit 0x80 says a colour table follows, and the low three bits n give 2^(n+1) entries of 3
    // bytes: flags 0x87 mean 3 * 256 = 768 bytes.
    const auto tableSize = [](std::uint32_t flags) {
        return (flags & 0x80) != 0 ? 3 * (qsizetype{2} << (flags & 7)) : 0;
    };
    qsizetype at = 13 + tableSize(Byte(bytes, 10));
    if (at > bytes.size())
        return Refused("GIF colour table cut short");
    Decoded decoded;
    decoded.kind = PixelKind::ColourCube;
    decoded.fixedBytes = bytes.left(at);
    // Sub-blocks up to their terminator; false when they run past the end.
    const auto skipBlocks = [&bytes](qsizetype& position) {
        while (position < bytes.size()) {
            const qsizetype length = Byte(bytes, position);
            ++position;
            if (length == 0)
                return true;
            // This may step past the end; the loop then stops and the caller gets false.
            position += length;
        }
        return false;
    };
    int frames = 0;
    bool ended = false;
    while (!ended) {
        if (at >= bytes.size())
            return Refused("GIF without its trailer");
        const std::uint32_t introducer = Byte(bytes, at);
        const qsizetype start = at;
        if (introducer == 0x21) {
            // Passes the introducer and the label, after which the extension's sub-blocks begin.
            // They are kept whole, so frame delays must match.
            at += 2;
            if (!skipBlocks(at))
                return Refused("GIF extension cut short");
            decoded.fixedBytes.append(bytes.mid(start, at - start));
        } else if (introducer == 0x2C) {
            if (at + 11 > bytes.size())
                return Refused("GIF image descriptor cut short");
            at += 10 + tableSize(Byte(bytes, at + 9)) + 1; // descriptor, table, code size
            if (at > bytes.size())
                return Refused("GIF local colour table cut short");
            // Appended before the sub-blocks are skipped, which leaves the compressed frame data
            // out of the exact bytes.
            decoded.fixedBytes.append(bytes.mid(start, at - start));
            if (!skipBlocks(at))
                return Refused("GIF frame data cut short");
            ++frames;
        } else if (introducer == 0x3B) {
            decoded.fixedBytes.append(bytes.mid(at));
            ended = true;
        } else {
            return Refused("unknown GIF block");
        }
    }
    // QImageReader hands out the frames one by one. The buffer is declared first so that it
    // outlives the reader using it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    // The block walk above supplies the count, so a frame Qt cannot decode refuses the file
    // instead of silently shortening the pixel list.
    for (int i = 0; i < frames; ++i) {
        const QImage frame = reader.read();
        if (frame.isNull())
            return Refused("GIF frame not decodable");
        AppendImage(decoded, frame);
    }
    return decoded;
}

using Reader = std::function<Decoded(const QByteArray&)>;

// The suffix is lower-cased, so "A.PNG" counts as a PNG. Other suffixes yield an empty function,
// which CompareAsset tests for.
Reader ReaderFor(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "bmp")
        return ReadBmp;
    if (suffix == "ico")
        return ReadIco;
    if (suffix == "png")
        return ReadPng;
    if (suffix == "gif")
        return ReadGif;
    return nullptr;
}

// The GIF writer's colour cube: six levels of red and blue, seven of green.
constexpr int kCubeStepRedBlue = 51;
// Six levels lie 255 / 5 = 51 apart; seven lie 42.5 apart, rounded up to 43 so that neighbouring
// levels stay within the limit.
constexpr int kCubeStepGreen = 43;

// Colours are weighed by alpha first: red 255 at alpha 2 premultiplies to 2, so it passes against
// black at alpha 2, while the same red at full alpha would not.
bool WithinTolerance(const Pixel& ours, const Pixel& theirs, PixelKind kind) {
    const auto near = [](int x, int y, int limit) { return std::abs(x - y) <= limit; };
    const QRgb a = qPremultiply(ours.stored);
    const QRgb b = qPremultiply(theirs.stored);
    if (kind == PixelKind::ColourCube) {
        // Exactly one of the two is transparent, a crossing of the threshold, which is accepted
        // whatever the colours are.
        if ((qAlpha(a) == 0) != (qAlpha(b) == 0))
            return true;
        return qAlpha(a) == qAlpha(b) && near(qRed(a), qRed(b), kCubeStepRedBlue) &&
               near(qGreen(a), qGreen(b), kCubeStepGreen) &&
               near(qBlue(a), qBlue(b), kCubeStepRedBlue);
    }
    const bool channels = near(qRed(a), qRed(b), kChannelTolerance) &&
                          near(qGreen(a), qGreen(b), kChannelTolerance) &&
                          near(qBlue(a), qBlue(b), kChannelTolerance) &&
                          near(qAlpha(a), qAlpha(b), kChannelTolerance);
    // A differing mask bit is tolerated where both pixels are nearly transparent; an alpha of 3 on
    // either side is already too much.
    const bool mask = ours.masked == theirs.masked ||
                      (qAlpha(a) <= kChannelTolerance && qAlpha(b) <= kChannelTolerance);
    return channels && mask;
}

// Compares the stored values, so two fully transparent pixels with different hidden colours still
// count as differing, although WithinTolerance accepts them.
bool Same(const Pixel& a, const Pixel& b) {
    return a.stored == b.stored && a.masked == b.masked;
}

std::string Describe(const Pixel& pixel) {
    return "(" + std::to_string(qRed(pixel.stored)) + "," + std::to_string(qGreen(pixel.stored)) +
           "," + std::to_string(qBlue(pixel.stored)) + "," + std::to_string(qAlpha(pixel.stored)) +
           (pixel.masked ? ", masked)" : ")");
}

// Subtracts whole images until the index falls inside one. With images of 32 by 32 and 16 by 16,
// index 1030 leaves 6: image 1, row 0, column 6. Rows count as stored, which for a BMP means from
// the bottom.
std::string Where(const std::vector<Frame>& frames, std::size_t index) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto size = static_cast<std::size_t>(frames[i].width * frames[i].height);
        if (index < size) {
            const auto width = static_cast<std::size_t>(frames[i].width);
            return "image " + std::to_string(i) + ", stored row " + std::to_string(index / width) +
                   ", column " + std::to_string(index % width);
        }
        index -= size;
    }
    return "past the last image";
}

} // namespace

AssetComparison CompareAsset(const QString& name, const QByteArray& generated,
                             const QByteArray& committed) {
    AssetComparison result;
    // Equal files return with both counts at 0, even when they are pictures.
    if (generated == committed)
        return result;
    const Reader reader = ReaderFor(name);
    if (!reader) {
        result.difference = "differs byte for byte";
        return result;
    }
    const Decoded ours = reader(generated);
    const Decoded theirs = reader(committed);
    if (!ours.error.empty() || !theirs.error.empty()) {
        result.difference = "differs and cannot be compared as a picture: " +
                            (ours.error.empty() ? theirs.error : ours.error);
        return result;
    }
    // The sizes are part of these bytes, so once they match, the frames of ours also locate the
    // pixels of theirs.
    if (ours.fixedBytes != theirs.fixedBytes) {
        result.difference = "differs outside the pixel data (size, depth, header or chunks)";
        return result;
    }
    // Protects the loop below, which indexes both lists by the length of ours.
    if (ours.pixels.size() != theirs.pixels.size()) {
        result.difference = "decodes to a different number of pixels";
        return result;
    }
    result.pixelCount = static_cast<long>(ours.pixels.size());
    for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
        if (Same(ours.pixels[i], theirs.pixels[i]))
            continue;
        // The first pixel beyond the tolerance ends the comparison, so differingPixels then holds
        // just those counted before it.
        if (!WithinTolerance(ours.pixels[i], theirs.pixels[i], ours.kind)) {
            result.difference = "pixel at " + Where(ours.frames, i) + " is " +
                                Describe(ours.pixels[i]) + ", committed " +
                                Describe(theirs.pixels[i]) + ", beyond the tolerance";
            return result;
        }
        ++result.differingPixels;
    }
    // The share is taken over the whole file, not per image, and rounds down: 1024 pixels allow
    // 10, and fewer than 100 allow none.
    const long allowed = result.pixelCount * kDifferingPixelsPerHundred / 100;
    if (result.differingPixels > allowed)
        result.difference = std::to_string(result.differingPixels) + " of " +
                            std::to_string(result.pixelCount) + " pixels differ, more than " +
                            std::to_string(allowed) + " allowed";
    return result;
}
