// BMP pictures from files and resources, and the resource loader hook.
#include "DrawingFixture.h"

#include "GifWriter.h"

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/GifFrameDelays.h"
#include "platform/gdi/Resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Pictures are built as bytes in memory and passed to the BMP decoder, the bitmap loaders and the
// GIF delay reader, first intact and then damaged by hand or at random. Put16 and Put32 append
// little-endian numbers, from which MakeBmp composes headers, palette and rows. Each pixel's
// colour follows from its position, so a test can work out what to expect without a reference
// picture, and a swapped or shifted row shows up. The resource loader outlives the test that
// installs it, which therefore takes it out again.
void Put16(std::vector<std::uint8_t>& bytes, unsigned value) {
    bytes.push_back(value & 0xFF);
    bytes.push_back((value >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// A BMP file of the given depth whose pixel (x, y) is CoordinateColour(x, y) for 24 and 32 bits,
// and palette entry (x + y) % 2 for 1 and 8 bits (palette 0 black, 1 white).
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits, bool topDown,
                                  bool fileHeader = true) {
    // Rows are padded to whole groups of four bytes. Five pixels of 24 bits are 120 bits, and (120
    // + 31) / 32 = 4 groups make 16 bytes, one of them padding.
    const std::size_t stride = ((width * bits + 31) / 32) * 4;
    // One bit needs two palette entries, 8 bytes, and eight bits need 256 entries, 1024 bytes.
    // Deeper pictures have no palette.
    const std::size_t paletteBytes = bits <= 8 ? (1u << bits) * 4 : 0;
    std::vector<std::uint8_t> bytes;
    if (fileHeader) {
        bytes = {'B', 'M'};
        Put32(bytes, 14 + 40 + paletteBytes + stride * height);
        Put32(bytes, 0);
        // The pixel offset counts from the start of the file, so it spans the 14-byte file header,
        // the 40-byte info header and the palette.
        Put32(bytes, 14 + 40 + paletteBytes);
    }
    Put32(bytes, 40);
    Put32(bytes, width);
    // A negative height marks rows stored from the top down.
    Put32(bytes, topDown ? -height : height);
    Put16(bytes, 1);
    Put16(bytes, bits);
    Put32(bytes, 0);
    Put32(bytes, stride * height);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (std::size_t i = 0; i < paletteBytes / 4; ++i)
        Put32(bytes, i == 1 ? 0xFFFFFF : 0);
    for (int storedRow = 0; storedRow < height; ++storedRow) {
        // Without that mark the bottom row comes first: of three rows, stored row 0 is y = 2.
        const int y = topDown ? storedRow : height - 1 - storedRow;
        std::vector<std::uint8_t> line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = CoordinateColour(x, y);
            if (bits == 24 || bits == 32) {
                // Colours are stored blue first. At 32 bits the fourth byte stays 0.
                std::uint8_t* p = &line[x * (bits / 8)];
                p[0] = GetBValue(colour);
                p[1] = GetGValue(colour);
                p[2] = GetRValue(colour);
            } else {
                const unsigned index = (x + y) % 2;
                const std::size_t bit = std::size_t(x) * bits;
                // The leftmost pixel takes the highest bits of its byte. At one bit, x = 3 is
                // shifted by 8 - 1 - 3 = 4; at eight bits the shift is 0 and the index fills the
                // byte.
                line[bit / 8] |= index << (8 - bits - bit % 8);
            }
        }
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

TEST(DecodeBmp, ReadsEveryDepthInBothRowOrders) {
    for (int bits : {1, 8, 24, 32})
        for (bool topDown : {false, true}) {
            // A width of 5 leaves padding in the rows at 1, 8 and 24 bits, so a decoder that
            // ignored it would go wrong from the second row on.
            const auto bytes = MakeBmp(5, 3, bits, topDown);
            auto surface = DecodeBmp(bytes.data(), bytes.size());
            ASSERT_TRUE(surface) << bits << " " << topDown;
            ASSERT_EQ(5, surface->Width());
            ASSERT_EQ(3, surface->Height());
            EXPECT_EQ(bits == 1, surface->Format() == PixelFormat::Monochrome);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    const COLORREF expected = bits >= 24    ? CoordinateColour(x, y)
                                              : (x + y) % 2 ? RGB(255, 255, 255)
                                                            : RGB(0, 0, 0);
                    EXPECT_EQ(expected, surface->ColourAt(x, y)) << bits << " " << x << "," << y;
                }
        }
}

TEST(DecodeBmp, RefusesTruncatedAndMalformedData) {
    const auto good = MakeBmp(4, 4, 24, false);
    // The cuts leave nothing, part of the file header, part of the info header, and all but the
    // last pixel byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(10), std::size_t(40), good.size() - 1}) {
        EXPECT_FALSE(DecodeBmp(good.data(), cut)) << cut;
    }
    auto hugeWidth = good;
    // Bytes 18 to 21 hold the width, now 0x7FFFFFFF. Multiplied by 24 bits it no longer fits in 32
    // bits, so a row size computed that way would wrap round.
    hugeWidth[18] = 0xFF;
    hugeWidth[19] = 0xFF;
    hugeWidth[20] = 0xFF;
    hugeWidth[21] = 0x7F;
    EXPECT_FALSE(DecodeBmp(hugeWidth.data(), hugeWidth.size()));
    auto compressed = good;
    compressed[30] = 1; // RLE8
    EXPECT_FALSE(DecodeBmp(compressed.data(), compressed.size()));
    auto badOffset = good;
    // The pixel offset becomes 0xFFF0, or 65520, in a file of 102 bytes.
    badOffset[10] = 0xF0;
    badOffset[11] = 0xFF;
    EXPECT_FALSE(DecodeBmp(badOffset.data(), badOffset.size()));
    EXPECT_FALSE(DecodeBmp(nullptr, 100));
}

TEST(LoadBitmap, ComesThroughTheResourceLoaderWithOrWithoutTheFileHeader) {
    SetResourceLoader([](ResourceKind kind, UINT id, std::vector<std::uint8_t>& bytes) {
        if (kind != ResourceKind::Bitmap || (id != 149 && id != 150))
            return false;
        // Picture 149 comes with the file header and 150 starts at the info header; LoadBitmap has
        // to accept both.
        bytes = MakeBmp(32, 32, 24, false, id == 149);
        return true;
    });
    for (UINT id : {149u, 150u}) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(id)) << id;
        EXPECT_EQ(CSize(32, 32), bitmap.GetBitmapDimension());
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        EXPECT_EQ(CoordinateColour(31, 2), dc.GetPixel(31, 2));
        // The previous bitmap is selected again before dc and bitmap are destroyed, so that the
        // bitmap is not deleted while still selected.
        dc.SelectObject(old);
    }
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(151));
    EXPECT_EQ(nullptr, LoadBitmap(nullptr, "named"));
    SetResourceLoader({});
    CBitmap afterUninstall;
    EXPECT_FALSE(afterUninstall.LoadBitmap(149));
}

TEST(LoadImage, ReadsABitmapFileAtAWindowsStylePath) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("junqi-drawing-bmp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The inner block ends the stream's life, so the file is complete before LoadImage reads
        // it.
        const auto bytes = MakeBmp(7, 2, 24, false);
        std::ofstream out(folder / "frm.bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const std::string windowsPath = folder.string() + "\\frm.bmp";
    auto* bitmap = static_cast<HBITMAP>(
        LoadImage(nullptr, windowsPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(CSize(7, 2), CBitmap::FromHandle(bitmap)->GetBitmapDimension());
    // The handle from LoadImage belongs to the caller; the CBitmap from FromHandle does not delete
    // it.
    DeleteObject(bitmap);
    EXPECT_EQ(nullptr, LoadImage(nullptr, (folder.string() + "\\none.bmp").c_str(), IMAGE_BITMAP, 0,
                                 0, LR_LOADFROMFILE));
    std::filesystem::remove_all(folder);
}

TEST(DecodeBmp, RandomCorruptionsAreReadWithinTheData) {
    // Run under the sanitizers, any read past the data fails here.
    std::mt19937 random(20261218);
    // The seeds cover each depth and both row orders, and the last has no file header. With a
    // fixed random seed, a failing round can be repeated.
    const std::vector<std::vector<std::uint8_t>> seeds = {
        MakeBmp(5, 3, 1, false), MakeBmp(6, 2, 8, true), MakeBmp(3, 3, 24, false),
        MakeBmp(2, 4, 32, true, false)};
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = seeds[round % seeds.size()];
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        // The length is cut to anything from nothing to the full size, so damage and truncation
        // occur together.
        bytes.resize(random() % (bytes.size() + 1));
        // An exact-size copy, so that the sanitizer sees any read past the end.
        auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact.get());
        if (auto surface = DecodeBmp(exact.get(), bytes.size())) {
            ++decoded;
            ASSERT_LE(surface->Width(), PixelSurface::MaximumSide);
            ASSERT_LE(surface->Height(), PixelSurface::MaximumSide);
        }
    }
    // If every round were refused, the size checks above would never have run.
    EXPECT_GT(decoded, 0);
}

TEST(ReadGifFrameDelays, FindsOneDelayPerControlExtensionAndStaysWithinTheData) {
    constexpr std::uint32_t palette[4] = {0, 0xFFFFFF, 0xFF0000, 0x00FF00};
    const auto gif = WriteGif(2, 1, palette,
                              {{{0, 1}, 10, std::nullopt},
                               {{1, 0}, std::nullopt, std::nullopt},
                               {{1, 1}, 0, std::uint8_t(1)}});
    auto delays = ReadGifFrameDelays(gif.data(), gif.size());
    ASSERT_TRUE(delays);
    // The middle frame has no value in either optional field and adds no entry, so three frames
    // give two delays. The last frame's 0 is a delay like any other and is kept.
    EXPECT_EQ((std::vector<std::uint32_t>{10, 0}), *delays);
    // Twelve bytes are one short of the 13 that a GIF's signature and screen descriptor take.
    EXPECT_FALSE(ReadGifFrameDelays(gif.data(), 12));
    const auto none = WriteGif(1, 1, palette, {{{0}, std::nullopt, std::nullopt}});
    // Without any delay the result is empty-handed, not a list of length zero.
    EXPECT_FALSE(ReadGifFrameDelays(none.data(), none.size()));

    std::mt19937 random(1218);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = gif;
        for (int i = 0; i < 3; ++i)
            bytes[6 + random() % (bytes.size() - 6)] = static_cast<std::uint8_t>(random());
        bytes.resize(random() % (bytes.size() + 1));
        auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact.get());
        // The last argument limits how many delays are collected, whatever the damaged data
        // claims.
        if (auto found = ReadGifFrameDelays(exact.get(), bytes.size(), 8)) {
            ASSERT_LE(found->size(), 8u);
        }
    }
}

} // namespace
