/*
 * Keeps scaled copies of icon images under consecutive numbers. Create sets the size and room, Add
 * picks and scales one image of an icon, and Image gives it back by number. A width above 0 marks
 * a list that exists.
 */
#include "platform/ui/ImageList.h"

#include <cstdlib>

BOOL CImageList::Create(int width, int height, UINT, int initial, int grow) {
    // Checked before any field changes, so a refused call leaves an existing list as it was; an
    // accepted one empties it.
    if (width < 1 || height < 1 || width > 256 || height > 256 || initial < 0 || grow < 0) {
        return FALSE;
    }
    m_width = width;
    m_height = height;
    m_capacity = initial;
    m_grow = grow;
    m_images.clear();
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    const bool had = m_width > 0;
    m_images.clear();
    m_width = m_height = m_capacity = m_grow = 0;
    return had ? TRUE : FALSE;
}

int CImageList::Add(HICON icon) {
    if (m_width <= 0 || icon == nullptr || icon->images.empty()) {
        return -1;
    }
    // The capacity is only a count to check against. With initial 4 and grow 4, the fifth image
    // raises it to 8; with grow 0 it is refused.
    if (GetImageCount() >= m_capacity) {
        if (m_grow == 0) {
            return -1;
        }
        m_capacity += m_grow;
    }
    // The image whose size is nearest the list's, scaled pixel by pixel.
    const PixelSurface* source = nullptr;
    int best = 0;
    for (const PixelSurface& image : icon->images) {
        if (!image.IsValid()) {
            continue;
        }
        const int distance =
            std::abs(image.Width() - m_width) + std::abs(image.Height() - m_height);
        // For a 16 x 16 list, a 32 x 32 image has distance 32 and a 20 x 20 one 8, so the latter
        // wins. On a tie the earlier image stays.
        if (source == nullptr || distance < best) {
            source = &image;
            best = distance;
        }
    }
    if (source == nullptr) {
        return -1;
    }
    PixelSurface scaled(m_width, m_height, PixelFormat::Alpha);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Going from 32 pixels to 16, column 3 reads source column 6. As x is below m_width,
            // the result stays inside the source.
            const std::uint32_t pixel =
                source->At(x * source->Width() / m_width, y * source->Height() / m_height);
            // A source without an alpha format is made fully opaque.
            scaled.At(x, y) = source->Format() == PixelFormat::Alpha ? pixel : pixel | 0xFF000000u;
        }
    }
    m_images.push_back(std::move(scaled));
    return GetImageCount() - 1;
}

const PixelSurface* CImageList::Image(int index) const {
    if (index < 0 || index >= GetImageCount()) {
        return nullptr;
    }
    // The pointer leads into the vector, so it must not be kept across Add, Create or
    // DeleteImageList.
    return &m_images[static_cast<std::size_t>(index)];
}
