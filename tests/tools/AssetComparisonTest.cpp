// The comparison of generated with committed assets, on copies of committed files: redrawn with
// the generator's own writers after a change to their pixels, or changed byte by byte.

#include "AssetComparison.h"
#include "ImageFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A file that cannot be opened is reported but does not stop the caller, which goes on with empty
// bytes.
QByteArray Committed(const char* file) {
    QFile stream(QString(JUNQI_SOURCE_DIR) + "/" + file);
    EXPECT_TRUE(stream.open(QIODevice::ReadOnly)) << file;
    return stream.readAll();
}

// Reads a little-endian number of up to four bytes from its last byte down: 34 12 gives 0x1234.
// The caller must keep offset + size within the bytes.
std::uint32_t Le(const QByteArray& bytes, qsizetype offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// Icons as the generator writes them (Qt's reader rounds some edge pixels of 32-bit icons).
std::vector<QImage> DecodeIcon(const QByteArray& bytes) {
    std::vector<QImage> images;
    // The image count is at byte 4. The directory entries of 16 bytes start at byte 6, and each
    // holds its image's file offset at its byte 12, so the second image's offset is read at 6 + 16
    // + 12 = 34.
    for (std::uint32_t i = 0; i < Le(bytes, 4, 2); ++i) {
        const qsizetype at = Le(bytes, 6 + 16 * i + 12, 4);
        const int width = static_cast<int>(Le(bytes, at + 4, 4));
        // The stored height counts the colour rows and the mask rows together: 64 stands for an
        // image of 32 rows.
        const int height = static_cast<int>(Le(bytes, at + 8, 4)) / 2;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows are stored bottom up after a header of 40 bytes. In a 32 by 32 image the
                // top left pixel is at 40 + 31 * 32 * 4 = 4008 from the image's start.
                const qsizetype pixel = at + 40 + ((height - 1 - y) * width + x) * 4;
                // The bytes lie as blue, green, red, alpha, so reading them little-endian gives
                // the 0xAARRGGBB that setPixel takes.
                image.setPixel(x, y, Le(bytes, pixel, 4));
            }
        images.push_back(image);
    }
    return images;
}

std::vector<QImage> Decode(const char* file) {
    const QByteArray bytes = Committed(file);
    // Icons take the decoder above, because a rounded edge pixel would already count as a
    // difference when the file is written again.
    if (QString(file).endsWith(".ico"))
        return DecodeIcon(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    std::vector<QImage> images;
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        // One common format with alpha lets the changes read and set pixels the same way for
        // palette and true-colour files.
        images.push_back(image.convertToFormat(QImage::Format_ARGB32));
        // Only a GIF is read on for further frames; any other kind gives one image. A file that
        // cannot be decoded gives an empty list, which Redrawn reports.
        if (reader.format() != "gif")
            break;
    }
    return images;
}

// The images written again by the generator's writer for the file's kind.
QByteArray Encode(const QString& name, const std::vector<QImage>& images, int delay) {
    // The folder is deleted on return, so the result is read back into memory first. The images
    // must not be empty, and delay matters to the GIF writer alone.
    QTemporaryDir folder;
    const QString path = folder.path() + "/" + name.section('/', -1);
    if (name.endsWith(".bmp"))
        WriteBmp(path, images.front());
    else if (name.endsWith(".png"))
        WritePng(path, images.front());
    else if (name.endsWith(".ico"))
        WriteIco(path, images);
    else
        WriteGif(path, images, delay);
    QFile stream(path);
    EXPECT_TRUE(stream.open(QIODevice::ReadOnly)) << qPrintable(path);
    return stream.readAll();
}

using Change = std::function<void(std::vector<QImage>&)>;
using Tamper = std::function<QByteArray(const char* file)>;

// The committed file decoded, changed and written again.
Tamper Redrawn(const Change& change, int delay = 0) {
    // The change and the delay are captured by value, since the function runs long after this
    // call: the table of cases is built at start-up, but files are read only when a test runs.
    return [change, delay](const char* file) {
        std::vector<QImage> images = Decode(file);
        EXPECT_FALSE(images.empty()) << file;
        change(images);
        return Encode(file, images, delay);
    };
}

Tamper BytesChanged(qsizetype offset, char value) {
    // The offset must lie inside the file. The size stays the same, so this reaches single header
    // or mask bytes that the writers would not produce.
    return [offset, value](const char* file) {
        QByteArray bytes = Committed(file);
        bytes[offset] = value;
        return bytes;
    };
}

// Leaves the images alone, so what is tested is whether decoding and encoding give the committed
// bytes back.
void Unchanged(std::vector<QImage>&) {}

// Adds delta to the red of count pixels of image 0 that are neither transparent nor opaque.
Change EdgeRed(int count, int delta) {
    return [count, delta](std::vector<QImage>& images) {
        QImage& image = images.front();
        // Both loops watch the counter, so exactly count pixels change, taken from the top left
        // row by row.
        int changed = 0;
        for (int y = 0; y < image.height() && changed < count; ++y)
            for (int x = 0; x < image.width() && changed < count; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0 || qAlpha(pixel) == 255)
                    continue;
                // Where the sum would pass 255 the step goes down instead, so the pixel still
                // differs by delta: 255 with delta 1 becomes 254.
                const int red = qRed(pixel) + (qRed(pixel) + delta > 255 ? -delta : delta);
                image.setPixel(x, y, qRgba(red, qGreen(pixel), qBlue(pixel), qAlpha(pixel)));
                ++changed;
            }
        // An image with too few edge pixels fails here, as the expected number of differing pixels
        // would be wrong. The assertion leaves this lambda, not the test.
        ASSERT_EQ(changed, count);
    };
}

// Sets the red of the pixel at the image's centre (opaque in every file used here).
Change CentreRed(int delta) {
    return [delta](std::vector<QImage>& images) {
        QImage& image = images.front();
        const int x = image.width() / 2, y = image.height() / 2;
        const QRgb pixel = image.pixel(x, y);
        // The pixel is written back with alpha 255, so an opaque one is required; otherwise alpha
        // would change along with red.
        ASSERT_EQ(qAlpha(pixel), 255);
        const int red = qRed(pixel) + (qRed(pixel) + delta > 255 ? -delta : delta);
        image.setPixel(x, y, qRgba(red, qGreen(pixel), qBlue(pixel), 255));
    };
}

// One row of the table. An accepted case must report exactly differingPixels; a refused one must
// give a difference that contains reason.
struct Case {
    const char* what;
    const char* file;
    Tamper tamper;
    bool accepted;
    long differingPixels;    // when accepted
    const char* reason = ""; // a part of the difference, when refused
};

// GoogleTest finds this overload when it prints a parameter, and shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* stream) {
    *stream << c.what;
}

// The delay at which the writer reproduces activetoken.gif byte for byte; GifOtherDelay uses 11
// and must be refused.
constexpr int kTurnMarkerDelay = 10;

class AssetComparisonTest : public testing::TestWithParam<Case> {};

TEST_P(AssetComparisonTest, TellsMachineNoiseFromRealDifferences) {
    const Case& c = GetParam();
    const QByteArray committed = Committed(c.file);
    const QByteArray generated = c.tamper(c.file);
    ASSERT_FALSE(generated.isEmpty());
    const AssetComparison comparison = CompareAsset(c.file, generated, committed);
    if (c.accepted) {
        EXPECT_EQ(comparison.difference, "");
        EXPECT_EQ(comparison.differingPixels, c.differingPixels);
        // With no pixel changed, equal pixels are not enough: the bytes must match too. Otherwise
        // the other redrawn cases could differ through the writer and not through their change.
        if (c.differingPixels == 0) {
            EXPECT_EQ(generated, committed) << "the writer does not reproduce the file";
        }
    } else {
        EXPECT_NE(comparison.difference.find(c.reason), std::string::npos) << comparison.difference;
    }
}

// The mask case's offset adds up as 6 for the file header, 32 for two directory entries, 40 for
// the image header, 4096 for 32 * 32 pixels of 4 bytes, then 16 mask rows of 4 bytes and 2 bytes
// more: 4240. The value 0x80 sets the leftmost bit of that byte, column 16.
const Case kCases[] = {
    // The fixture itself: decoding and writing again gives the committed bytes.
    {"IconRewritten", "res/icons/127.ico", Redrawn(Unchanged), true, 0},
    {"PngRewritten", "skin/image/800/actionbtn.png", Redrawn(Unchanged), true, 0},
    {"BmpRewritten", "res/bitmaps/221.bmp", Redrawn(Unchanged), true, 0},
    {"GifRewritten", "skin/image/800/activetoken.gif", Redrawn(Unchanged, kTurnMarkerDelay), true,
     0},

    // What another machine's rasteriser does: a unit here and there on an anti-aliased edge.
    {"IconEdgeOffByOne", "res/icons/127.ico", Redrawn(EdgeRed(3, 1)), true, 3},
    {"PngEdgeOffByOne", "skin/image/800/actionbtn.png", Redrawn(EdgeRed(2, 1)), true, 2},
    {"BmpPixelOffByTwo", "res/bitmaps/221.bmp", Redrawn(CentreRed(2)), true, 1},
    {"IconTransparentPixelGetsAlphaOne", "res/icons/127.ico",
     Redrawn([](std::vector<QImage>& images) { images[0].setPixel(0, 0, qRgba(200, 40, 36, 1)); }),
     true, 1},
    {"GifPixelOneLevelUp", "skin/image/800/activetoken.gif",
     Redrawn(
         [](std::vector<QImage>& images) {
             // The step of 51 is a fifth of 255. qRgb keeps the low eight bits, so the blue here
             // must be at most 204 or it would wrap round.
             const QRgb pixel = images[0].pixel(16, 16);
             images[0].setPixel(16, 16, qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel) + 51));
         },
         kTurnMarkerDelay),
     true, 1},

    // Real differences.
    {"IconPixelOffByThree", "res/icons/127.ico", Redrawn(CentreRed(3)), false, 0,
     "beyond the tolerance"},
    {"PngTooManyEdgePixels", "skin/image/800/actionbtn.png", Redrawn(EdgeRed(18, 1)), false, 0,
     "18 of 1728 pixels differ"},
    {"PngOtherResolution", "skin/image/800/actionbtn.png",
     Redrawn([](std::vector<QImage>& images) { images[0].setDotsPerMeterX(3000); }), false, 0,
     "outside the pixel data"},
    {"BmpOneColumnLess", "res/bitmaps/221.bmp", Redrawn([](std::vector<QImage>& images) {
         // Dropping a column changes the width in the header, so the refusal does not depend on
         // comparing pixels.
         images[0] = images[0].copy(0, 0, images[0].width() - 1, images[0].height());
     }),
     false, 0, "outside the pixel data"},
    {"BmpResolutionField", "res/bitmaps/221.bmp", BytesChanged(38, 1), false, 0,
     "outside the pixel data"},
    // The mask bit of an opaque pixel in the middle row of the 32-pixel image.
    {"IconOpaquePixelMasked", "res/icons/127.ico",
     BytesChanged(6 + 32 + 40 + 4096 + 16 * 4 + 2, '\x80'), false, 0, "masked), committed"},
    {"IconOneImageLess", "res/icons/127.ico",
     Redrawn([](std::vector<QImage>& images) { images.pop_back(); }), false, 0,
     "outside the pixel data"},
    {"GifPixelTwoLevelsUp", "skin/image/800/activetoken.gif",
     Redrawn(
         [](std::vector<QImage>& images) {
             const QRgb pixel = images[0].pixel(16, 16);
             // Twice the step accepted above, for the same pixel, so the two cases enclose the
             // limit for GIF colours.
             images[0].setPixel(16, 16, qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel) + 102));
         },
         kTurnMarkerDelay),
     false, 0, "beyond the tolerance"},
    {"GifOtherDelay", "skin/image/800/activetoken.gif", Redrawn(Unchanged, kTurnMarkerDelay + 1),
     false, 0, "outside the pixel data"},
    {"WaveSampleOffByOne", "res/waves/501.wav",
     [](const char* file) {
         QByteArray bytes = Committed(file);
         // A single unit is refused here: sound has no tolerance like the one for pixels.
         bytes[100] = static_cast<char>(bytes[100] + 1);
         return bytes;
     },
     false, 0, "byte for byte"},
    {"ConfigOneCharacter", "skin/image/800/config.ini", BytesChanged(3, 'x'), false, 0,
     "byte for byte"},
};

// The name of the case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Assets, AssetComparisonTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.what; });

} // namespace
