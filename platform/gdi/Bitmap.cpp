/*
 * Creates the pixel surface behind a bitmap handle and reports its size. CreateCompatibleBitmap
 * only picks the format and leaves the work to CreateBitmap, which builds the surface, optionally
 * fills it from caller rows and attaches the new object. The creating and loading calls refuse
 * when a handle is already held, so it is never overwritten.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Resources.h"

#include <cstring>

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (!dc || !dc->GetSafeHdc() || m_hObject)
        return FALSE;
    const bool monochrome = dc->IsMemoryContext() && dc->Surface() &&
                            dc->Surface()->Format() == PixelFormat::Monochrome;
    return CreateBitmap(width, height, 1, monochrome ? 1 : 32, nullptr);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
    if (m_hObject)
        return FALSE;
    const bool monochrome = bitsPerPixel == 1;
    auto surface = std::make_shared<PixelSurface>(
        width, height, monochrome ? PixelFormat::Monochrome : PixelFormat::Colour);
    // Checked before the copy below writes pixels and before the GDI object exists, so a refused
    // size leaves nothing to free.
    if (!surface->IsValid())
        return FALSE;
    if (bits) {
        const auto* bytes = static_cast<const std::uint8_t*>(bits);
        // Rows are padded to whole 16-bit words: 17 monochrome pixels take 4 bytes, and 3 pixels
        // of 24 bits take 9 bytes padded to 10.
        const std::size_t stride = monochrome           ? ((width + 15) / 16) * 2
                                   : bitsPerPixel == 24 ? ((width * 3 + 1) / 2) * 2
                                                        : static_cast<std::size_t>(width) * 4;
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* line = bytes + stride * row;
            for (int column = 0; column < width; ++column) {
                std::uint32_t pixel;
                // Column 10 is bit 5 of byte 1, since the high bit comes first. Colour pixels get
                // a full top byte, monochrome ones stay plain 0 or 0xFFFFFF.
                if (monochrome)
                    pixel = (line[column / 8] >> (7 - column % 8)) & 1 ? 0xFFFFFFu : 0u;
                else if (bitsPerPixel == 24)
                    pixel = 0xFF000000u | (line[column * 3 + 2] << 16) |
                            (line[column * 3 + 1] << 8) | line[column * 3];
                else
                    pixel = 0xFF000000u | (line[column * 4 + 2] << 16) |
                            (line[column * 4 + 1] << 8) | line[column * 4];
                surface->At(column, row) = pixel;
            }
        }
    }
    auto* bitmap = new GdiBitmapObject;
    bitmap->surface = std::move(surface);
    return Attach(bitmap);
}

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    if (m_hObject)
        return FALSE;
    return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(resourceId)));
}

int CBitmap::GetBitmap(BITMAP* description) const {
    return GetObject(m_hObject, sizeof(BITMAP), description);
}

CSize CBitmap::GetBitmapDimension() const {
    // Zeroed first; a failed query gives a 0 x 0 size.
    BITMAP description{};
    if (!GetBitmap(&description))
        return CSize(0, 0);
    return CSize(description.bmWidth, description.bmHeight);
}
