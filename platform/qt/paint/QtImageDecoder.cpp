/*
 * Turns an encoded picture in memory into one or more premultiplied ARGB surfaces. Decode lets
 * QImageReader recognise the format from the bytes and passes each frame to AppendFrame, which
 * checks and stores it while a running total limits the pixels of the whole picture. The first bad
 * frame ends the reading but the earlier ones are kept, so one stored frame is enough for success.
 */
#include "platform/qt/paint/QtImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace {

// Pixels of all frames together; a picture that would need more is refused before decoding.
constexpr qint64 MaximumTotalPixels = 64ll << 20;

bool AppendFrame(const QImage& decoded, DecodedImage& image, qint64& totalPixels) {
    if (decoded.isNull() || decoded.width() > PixelSurface::MaximumSide ||
        decoded.height() > PixelSurface::MaximumSide)
        return false;
    // Computed in 64 bits. Frames of 1024 by 1024 reach the limit exactly with the 64th; a 65th
    // would be refused.
    totalPixels += qint64(decoded.width()) * decoded.height();
    if (totalPixels > MaximumTotalPixels)
        return false;
    const QImage frame = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PixelSurface surface(frame.width(), frame.height(), PixelFormat::Alpha);
    for (int row = 0; row < frame.height(); ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(row));
        std::copy(line, line + frame.width(), surface.Row(row));
    }
    image.frames.push_back(std::move(surface));
    return true;
}

} // namespace

bool QtImageDecoder::Decode(const std::uint8_t* data, std::size_t size, DecodedImage& image) {
    image = DecodedImage{};
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // Wraps the caller's bytes without copying them; they must stay valid until Decode returns.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Invalid when the format does not tell its size in advance; AppendFrame's checks after
    // decoding then have to do.
    const QSize announced = reader.size();
    if (announced.isValid() && qint64(announced.width()) * announced.height() > MaximumTotalPixels)
        return false;
    qint64 totalPixels = 0;
    image.animatedFormat = reader.supportsAnimation();
    if (image.animatedFormat) {
        while (static_cast<int>(image.frames.size()) < MaximumFrames && reader.canRead()) {
            if (!AppendFrame(reader.read(), image, totalPixels))
                break;
        }
    } else {
        // A reader that cannot tell its count gives 0, which is raised to 1 so that the first
        // image is still tried.
        const int count = std::clamp(reader.imageCount(), 1, MaximumFrames);
        for (int index = 0; index < count; ++index) {
            if (index > 0 && !reader.jumpToImage(index))
                break;
            if (!AppendFrame(reader.read(), image, totalPixels))
                break;
        }
    }
    return !image.frames.empty();
}
