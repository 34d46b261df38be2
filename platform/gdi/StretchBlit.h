#pragma once
// The pixel work of CDC::BitBlt and CDC::StretchBlt: nearest-pixel scaling, the stretch mode's
// folding of dropped pixels, the conversions between colour and monochrome and the raster
// operation, done in one pass over the destination rows with no work surface in between.

#include "platform/gdi/PixelSurface.h"

// A rectangle given by its corner and its extent, as the blit calls take it.
struct BlitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// How source pixels change format on the way, as words of the target's format.
struct BlitConversion {
    // Colour into monochrome: a source pixel with these RGB bits becomes 1 (white), others 0.
    std::uint32_t sourceKey = 0;
    // Monochrome into colour: what a 1 (any non-zero RGB bits) and a 0 become.
    std::uint32_t oneAs = 0;
    std::uint32_t zeroAs = 0;
};

// Draws the source rectangle of source into the destination rectangle of target, changing only
// pixels inside drawable (which lies within target). Destination pixel i of an extent takes
// source pixel i * sourceExtent / extent (integer division); when shrinking in BLACKONWHITE or
// WHITEONBLACK mode, the pixels up to the next one's are ANDed or ORed into it. Source pixels
// outside source are left out of that; a destination pixel with none left is not changed. The
// value then goes through the conversion for the two formats and rop (SRCCOPY, SRCAND or
// SRCPAINT) with the destination pixel.
// The caller checks rop and that every extent is positive. source may be target, or another
// surface over the same pixels: it is then read as it was before the call.
void StretchBlitPixels(PixelSurface& target, const RECT& drawable, const BlitRect& destination,
                       const PixelSurface& source, const BlitRect& from, DWORD rop, int stretchMode,
                       const BlitConversion& conversion);
