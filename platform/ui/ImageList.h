#pragma once
// CImageList: a numbered list of small images of one size, made from icons. An icon is added
// with its mask, as the icon's own transparency: the image of the size nearest the list's is
// scaled to it. The list owns copies; the icons stay the caller's.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelSurface.h"

#include <vector>

// Creation flags: the colour depth (every image is kept at 32 bits whatever is asked) and the
// mask (every image keeps its transparency).
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR32 = 0x0020;

class CImageList {
public:
    // Room for `initial` images, growing by `grow` when full (0: never). FALSE for a size below
    // 1 or above 256, or a negative count.
    BOOL Create(int width, int height, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    // The image's number, or -1 (no list, no icon, an icon without images, the list full).
    int Add(HICON icon);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    SIZE ImageSize() const { return SIZE{m_width, m_height}; }
    // Premultiplied alpha surface of the list's size; nullptr outside the list.
    const PixelSurface* Image(int index) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_capacity = 0;
    int m_grow = 0;
    std::vector<PixelSurface> m_images;
};
