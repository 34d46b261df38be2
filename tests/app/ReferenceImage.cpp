/*
 * Copies the surface into a 32-bit image, then either saves it as the reference PNG or counts the
 * pixels whose red, green or blue differs. The top byte is masked out, so alpha never counts as a
 * difference.
 */
#include "ReferenceImage.h"

#include <QImage>

#include <cstdlib>

std::string CompareWithReference(const PixelSurface& surface, const std::string& pngPath) {
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (surface.At(x, y) & 0xFFFFFFu));
    const QString path = QString::fromUtf8(pngPath.c_str());
    // Being set is enough; even an empty value selects writing.
    if (std::getenv("JUNQI_UPDATE_REFERENCES"))
        return image.save(path, "png") ? std::string() : "cannot write " + pngPath;
    QImage reference;
    if (!reference.load(path))
        return "cannot read " + pngPath;
    reference = reference.convertToFormat(QImage::Format_RGB32);
    // Checked first so that the loop below reads inside both images.
    if (reference.size() != image.size())
        return "size differs";
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((reference.pixel(x, y) & 0xFFFFFFu) != (image.pixel(x, y) & 0xFFFFFFu))
                ++differing;
    return differing ? std::to_string(differing) + " pixels differ" : std::string();
}
