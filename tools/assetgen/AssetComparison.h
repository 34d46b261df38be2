#pragma once
// Compares one generated asset with its committed copy. Qt's anti-aliased raster output is not
// the same in the last bit on every machine, so pictures are compared decoded, within a stated
// tolerance; every byte that is not pixel data, and every file that is not a picture, must be the
// same.
//
// The tolerance, for .bmp, .ico, .png and .gif in the forms the generator writes (any other form
// must be the same byte for byte):
//  - everything but the pixel data is byte for byte the same: sizes, depths, headers, palettes,
//    frame delays, PNG chunks other than the image data;
//  - a pixel that differs stays within kChannelTolerance (2 of 255) in each of red, green, blue
//    and alpha, the colours taken premultiplied by alpha (a faint edge pixel counts by its
//    coverage); an icon's mask bit may differ only where both alphas are within the tolerance
//    of transparent; a GIF pixel may move to a neighbouring colour of its colour cube, or across
//    the transparency threshold, since one unit before the quantisation can do either;
//  - at most kDifferingPixelsPerHundred (1) pixel in a hundred of a file differs at all.

#include <QByteArray>
#include <QString>

#include <string>

inline constexpr int kChannelTolerance = 2;
inline constexpr int kDifferingPixelsPerHundred = 1;

struct AssetComparison {
    // Empty when the files agree within the tolerance, else what differs.
    std::string difference;
    // Pixels that differ within the tolerance, out of pixelCount (0 for a non-picture).
    long differingPixels = 0;
    long pixelCount = 0;
};

// name decides the format by its extension; unknown extensions are compared byte for byte.
AssetComparison CompareAsset(const QString& name, const QByteArray& generated,
                             const QByteArray& committed);
