/*
 * Copies pixels between contexts and draws icons. Both blit forms, as methods or on handles, end
 * in CDC::StretchBlt, which checks the arguments and passes clip, rectangles and conversion
 * colours to StretchBlitPixels. Icons take their own path in DrawIconEx, which scales and blends
 * straight into the target surface within the context's drawable area.
 */
#include "platform/gdi/DC.h"

#include "platform/gdi/StretchBlit.h"

#include <algorithm>
#include <cstdlib>

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                 DWORD rop) {
    // With equal sizes the scaling step is one source pixel per destination pixel, so a plain copy
    // shares the clipping and colour conversion of the stretch.
    return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    if (!m_target || !source || !source->m_target)
        return FALSE;
    if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT)
        return FALSE;
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    // An empty copy counts as success, but only after the operation and signs were checked: an
    // unsupported rop fails even at zero width.
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;

    // The first colour is compared with source pixels and comes from the source context. The other
    // two are written to the destination, so they are first put into the form its surface stores.
    const BlitConversion conversion{PixelFromColour(source->m_backgroundColour),
                                    StorablePixel(m_backgroundColour), StorablePixel(m_textColour)};
    StretchBlitPixels(*m_target, DrawableArea(), BlitRect{x, y, width, height}, *source->m_target,
                      BlitRect{sourceX, sourceY, sourceWidth, sourceHeight}, rop, m_stretchMode,
                      conversion);
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return DrawIconEx(this, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
    if (!destination)
        return FALSE;
    // A null source stays null through the cast and is turned down by StretchBlt, so only the
    // destination needs a check here.
    return CDC::FromHandle(destination)
        ->BitBlt(x, y, width, height, CDC::FromHandle(source), sourceX, sourceY, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    if (!destination)
        return FALSE;
    return CDC::FromHandle(destination)
        ->StretchBlt(x, y, width, height, CDC::FromHandle(source), sourceX, sourceY, sourceWidth,
                     sourceHeight, rop);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
    if (!dc || !icon || icon->images.empty())
        return FALSE;
    CDC* context = CDC::FromHandle(dc);
    PixelSurface* target = context->Surface();
    if (!target)
        return FALSE;
    const RECT area = context->DrawableArea();
    if (width <= 0)
        width = 32;
    if (height <= 0)
        height = 32;
    const PixelSurface* best = &icon->images.front();
    for (const PixelSurface& image : icon->images) {
        // The strict comparison keeps the earlier image on a tie: for 40 x 40, images of 32 x 32
        // and 48 x 48 are both 16 away, and the first in the list wins.
        const int distance = std::abs(image.Width() - width) + std::abs(image.Height() - height);
        if (distance < std::abs(best->Width() - width) + std::abs(best->Height() - height))
            best = &image;
    }
    // Starts at the first visible row instead of testing each one: with y = -5 and area.top = 0 it
    // begins at row 5. Columns are clipped the same way, so At is only called inside the drawable
    // area.
    for (int row = std::max<int>(0, area.top - y); row < height && y + row < area.bottom; ++row) {
        // Row 31 of 32 takes row 46 of a 48-pixel image. As row stays below height, the result
        // stays below the image's height; the wide product avoids overflow.
        const int sy = static_cast<int>(static_cast<long long>(row) * best->Height() / height);
        for (int column = std::max<int>(0, area.left - x);
             column < width && x + column < area.right; ++column) {
            const int sx = static_cast<int>(static_cast<long long>(column) * best->Width() / width);
            std::uint32_t source = best->At(sx, sy);
            // Images without an alpha format are made fully opaque, otherwise their top byte would
            // be taken as transparency in the blend.
            if (best->Format() != PixelFormat::Alpha)
                source |= 0xFF000000u;
            std::uint32_t& destination = target->At(x + column, y + row);
            destination = BlendOver(destination, source);
        }
    }
    return TRUE;
}
