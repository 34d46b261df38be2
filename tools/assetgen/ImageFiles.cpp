/*
 * Builds whole files in memory as byte arrays and hands them to Save, which puts them on disk and
 * notes each path in the shared list that WrittenFiles returns. BMP, ICO, GIF and wave files are
 * laid out by hand through Put16 and Put32, while PNG is encoded by Qt. GIF frames pass through
 * PaletteIndex and then CompressIndices, which packs its codes with CodeWriter. A failed write or
 * encode ends the process with status 1, so callers get no error to handle.
 */
#include "ImageFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

std::vector<QString> written;

// Little-endian: 0x1234 becomes the bytes 34 12. Bits above the low 16 are dropped, so the caller
// keeps values in range.
void Put16(QByteArray& bytes, unsigned value) {
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(QByteArray& bytes, std::uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Missing folders are made first, and a path is recorded only after its bytes were accepted.
// Writing one path twice lists it twice.
void Save(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    written.push_back(path);
}

} // namespace

void WriteFile(const QString& path, const QByteArray& bytes) {
    Save(path, bytes);
}

const std::vector<QString>& WrittenFiles() {
    return written;
}

void WriteBmp(const QString& path, const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Rows are padded to a multiple of 4 bytes: width 218 needs 654 bytes and takes 656.
    const int stride = (width * 3 + 3) & ~3;
    QByteArray bytes;
    bytes.append("BM");
    Put32(bytes, 14 + 40 + stride * height);
    Put32(bytes, 0);
    Put32(bytes, 14 + 40);
    Put32(bytes, 40);
    Put32(bytes, width);
    // A positive height means the bottom row is stored first, which is why the loop below counts y
    // down.
    Put32(bytes, height);
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, 0);
    Put32(bytes, stride * height);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            bytes.append(static_cast<char>(qBlue(row[x])));
            bytes.append(static_cast<char>(qGreen(row[x])));
            bytes.append(static_cast<char>(qRed(row[x])));
        }
        for (int pad = width * 3; pad < stride; ++pad)
            bytes.append('\0');
    }
    Save(path, bytes);
}

void WritePng(const QString& path, const QImage& image) {
    QByteArray bytes;
    // Encoded into memory first, so a failed encode never touches the target path and Save stays
    // the one way to disk.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(9);
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "cannot encode %s\n", qPrintable(path));
        std::exit(1);
    }
    Save(path, bytes);
}

// The directory and the images grow in two buffers, because the directory comes first but holds
// the size and offset of each image.
void WriteIco(const QString& path, const std::vector<QImage>& images) {
    QByteArray header;
    QByteArray data;
    Put16(header, 0);
    Put16(header, 1);
    Put16(header, static_cast<unsigned>(images.size()));
    // 6 bytes of header and 16 for each directory entry: with two images the first one starts at
    // 38.
    const std::uint32_t firstOffset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const QImage& source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const int width = image.width();
        const int height = image.height();
        // One bit per pixel, each row rounded up to 4 bytes: width 24 gives 4, width 48 gives 8.
        const int maskStride = ((width + 31) / 32) * 4;
        QByteArray entry;
        Put32(entry, 40);
        Put32(entry, width);
        // The height field counts the colour rows and the mask rows together, hence twice the
        // picture's own.
        Put32(entry, height * 2);
        Put16(entry, 1);
        Put16(entry, 32);
        Put32(entry, 0);
        Put32(entry, width * height * 4 + maskStride * height);
        Put32(entry, 0);
        Put32(entry, 0);
        Put32(entry, 0);
        Put32(entry, 0);
        for (int y = height - 1; y >= 0; --y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                entry.append(static_cast<char>(qBlue(row[x])));
                entry.append(static_cast<char>(qGreen(row[x])));
                entry.append(static_cast<char>(qRed(row[x])));
                entry.append(static_cast<char>(qAlpha(row[x])));
            }
        }
        for (int y = height - 1; y >= 0; --y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QByteArray mask(maskStride, '\0');
            // The leftmost pixel is the high bit of its byte: x = 10 sets 0x20 in byte 1.
            for (int x = 0; x < width; ++x)
                if (qAlpha(row[x]) == 0)
                    mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
            entry.append(mask);
        }
        // The field is one byte wide, so 256 is written as 0.
        header.append(static_cast<char>(width >= 256 ? 0 : width));
        header.append(static_cast<char>(height >= 256 ? 0 : height));
        header.append('\0');
        header.append('\0');
        Put16(header, 1);
        Put16(header, 32);
        Put32(header, static_cast<std::uint32_t>(entry.size()));
        // Must be taken before this image is appended. A 32 x 32 image takes 40 + 4096 + 128 =
        // 4264 bytes, so a second one starts at 38 + 4264 = 4302.
        Put32(header, firstOffset + static_cast<std::uint32_t>(data.size()));
        data.append(entry);
    }
    Save(path, header + data);
}

namespace {

// The first index after the cube, whose 6 x 7 x 6 colours fill 0 to 251.
constexpr int kTransparentIndex = 252;

// Rounds red and blue to 6 levels and green to 7, then numbers the cube with blue running fastest.
// Mid grey (128, 128, 128) gives levels 3, 3, 3 and index (3 * 7 + 3) * 6 + 3 = 147; white gives
// 251.
int PaletteIndex(QRgb colour) {
    if (qAlpha(colour) < 128)
        return kTransparentIndex;
    const int r = (qRed(colour) * 5 + 127) / 255;
    const int g = (qGreen(colour) * 6 + 127) / 255;
    const int b = (qBlue(colour) * 5 + 127) / 255;
    return (r * 7 + g) * 6 + b;
}

// Variable-length codes packed low bit first, cut into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    // Fewer than 8 bits are left over between calls, so a code of up to 12 bits fits the 32-bit
    // store. Writing 256 in 9 bits puts out the byte 0 and keeps a single 1 bit.
    void Write(int code, int size) {
        m_bits |= static_cast<std::uint32_t>(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_bytes.append(static_cast<char>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Call once, after the last Write: it pads the last byte with zero bits, and the length 0 at
    // the end closes the data. 600 bytes become blocks of 255, 255 and 90.
    QByteArray Blocks() {
        if (m_count > 0)
            m_bytes.append(static_cast<char>(m_bits & 0xFF));
        m_count = 0;
        QByteArray blocks;
        for (int i = 0; i < m_bytes.size(); i += 255) {
            const int length = std::min<int>(255, static_cast<int>(m_bytes.size()) - i);
            blocks.append(static_cast<char>(length));
            blocks.append(m_bytes.mid(i, length));
        }
        blocks.append('\0');
        return blocks;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// LZW: the longest known string is extended index by index, and its code is written when the next
// index no longer fits. The indices 5, 5, 5 give 256 (clear), 5, 258, 256, 257 (end), where 258
// was entered for the pair "5, 5".
QByteArray CompressIndices(const std::vector<std::uint8_t>& indices) {
    constexpr int minimumCodeSize = 8;
    constexpr int clearCode = 1 << minimumCodeSize;
    CodeWriter writer;
    // Maps the code of a known string and the index after it to the code of the longer string.
    std::map<std::pair<int, int>, int> table;
    int codeSize = minimumCodeSize + 1;
    int lastCode = clearCode + 1; // the end code; new strings start after it
    writer.Write(clearCode, codeSize);
    int current = -1;
    for (const std::uint8_t index : indices) {
        if (current < 0) {
            current = index;
            continue;
        }
        const auto found = table.find({current, index});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        writer.Write(current, codeSize);
        table[{current, index}] = ++lastCode;
        // The code just entered may be the next one written: 512 no longer fits 9 bits, so the
        // width grows to 10.
        if (lastCode >= (1 << codeSize))
            ++codeSize;
        // 4095 is the largest 12-bit code. The table starts again before a wider code is needed.
        if (lastCode == 4095) {
            writer.Write(clearCode, codeSize);
            table.clear();
            codeSize = minimumCodeSize + 1;
            lastCode = clearCode + 1;
        }
        current = index;
    }
    if (current >= 0)
        writer.Write(current, codeSize);
    writer.Write(clearCode, codeSize);
    writer.Write(clearCode + 1, minimumCodeSize + 1);
    QByteArray bytes;
    bytes.append(static_cast<char>(minimumCodeSize));
    bytes.append(writer.Blocks());
    return bytes;
}

} // namespace

// Needs at least one frame, and each frame at least as large as the first, whose size is used to
// read them all.
void WriteGif(const QString& path, const std::vector<QImage>& frames, int delay) {
    const int width = frames.front().width();
    const int height = frames.front().height();
    QByteArray bytes("GIF89a");
    Put16(bytes, width);
    Put16(bytes, height);
    bytes.append(static_cast<char>(0xF7)); // global colour table of 256 entries
    bytes.append('\0');
    bytes.append('\0');
    // The inverse of PaletteIndex, so both must change together: 147 gives levels 3, 3, 3 and the
    // colour (153, 127, 153). Entries from 252 up are black.
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, b = 0;
        if (i < kTransparentIndex) {
            r = (i / 42) * 255 / 5;
            g = ((i / 6) % 7) * 255 / 6;
            b = (i % 6) * 255 / 5;
        }
        bytes.append(static_cast<char>(r));
        bytes.append(static_cast<char>(g));
        bytes.append(static_cast<char>(b));
    }
    if (frames.size() > 1) {
        bytes.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        Put16(bytes, 0);
        bytes.append('\0');
    }
    for (const QImage& source : frames) {
        const QImage frame = source.convertToFormat(QImage::Format_ARGB32);
        bytes.append("\x21\xF9\x04", 3);
        // Without the restore, the pixels of the last frame would show through the transparent
        // parts of the next.
        bytes.append(static_cast<char>(0x09)); // restore to background, transparent colour
        Put16(bytes, delay);
        bytes.append(static_cast<char>(kTransparentIndex));
        bytes.append('\0');
        bytes.append(',');
        Put16(bytes, 0);
        Put16(bytes, 0);
        Put16(bytes, width);
        Put16(bytes, height);
        bytes.append('\0');
        std::vector<std::uint8_t> indices;
        // Rows run from the top down here, unlike in the BMP and ICO writers.
        for (int y = 0; y < height; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < width; ++x)
                indices.push_back(static_cast<std::uint8_t>(PaletteIndex(row[x])));
        }
        bytes.append(CompressIndices(indices));
    }
    bytes.append(';');
    Save(path, bytes);
}

// bits must be 8 or 16: any value but 8 writes two bytes for each sample, while the sizes in the
// header follow bits.
void WriteWave(const QString& path, int rate, int bits, const std::vector<int>& samples) {
    const int bytesPerSample = bits / 8;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size()) * bytesPerSample;
    QByteArray bytes("RIFF");
    // Counts what follows this field: 17486 samples of 16 bits are 34972 bytes, so 35008 is
    // written.
    Put32(bytes, 36 + dataSize);
    bytes.append("WAVEfmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, 1);
    Put32(bytes, rate);
    Put32(bytes, rate * bytesPerSample);
    Put16(bytes, bytesPerSample);
    Put16(bytes, bits);
    bytes.append("data");
    Put32(bytes, dataSize);
    for (const int sample : samples) {
        // 8-bit samples are unsigned with silence at 128, so -128, 0 and 127 become 0, 128 and
        // 255; 16-bit ones are signed. Clamping stops a loud sample from wrapping to the opposite
        // sign.
        if (bits == 8)
            bytes.append(static_cast<char>(std::clamp(sample, -128, 127) + 128));
        else
            Put16(bytes, static_cast<unsigned>(std::clamp(sample, -32768, 32767)) & 0xFFFF);
    }
    Save(path, bytes);
}
