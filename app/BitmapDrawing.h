#pragma once
// Drawing routines for the skin's bitmaps. Each makes its temporary contexts and bitmaps on every
// call and releases them before returning; they are meant for paint handlers that draw into a
// memory bitmap first. All return true on success and false when nothing could be drawn.

#include "platform/gdi/DC.h"

// Copies the source rectangle, stretched to the destination rectangle, leaving the destination
// untouched wherever the source has the key colour (a mask made through the key colour is ANDed
// in, then the copy with the key turned black is ORed in). False, with nothing drawn, when a width
// or height of either rectangle is 0 or less, or a temporary object cannot be made.
bool TransparentStretchBlt(CDC* destination, int x, int y, int width, int height, CDC* source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           COLORREF key);

// Draws the source rectangle of the bitmap into the destination rectangle: unscaled when both
// have the same size, otherwise through a work bitmap of the destination's size into which
// DrawBitmapWithMargins draws with the centre filled. inner may be nullptr.
bool DrawBitmapInRect(CDC* destination, const RECT& destinationRect, HBITMAP bitmap,
                      const RECT& sourceRect, const RECT* inner);

// Stretches the bitmap (or its source rectangle) into the destination rectangle keeping its
// border at its own size: the edges are repeated in tiles along the destination's edges, the
// corners are kept, and with fillCentre the centre is filled in 4 x 4 blocks taken from the
// proportional place of the source centre. The margins come from the inner rectangle or, without
// one, are half the source's width and height. Border pieces are drawn with black transparent.
// Centre blocks are cut at the destination rectangle, so nothing is drawn outside it.
// False without a destination or bitmap, or when the source has no width or no height.
bool DrawBitmapWithMargins(CDC* destination, const RECT& destinationRect, HBITMAP bitmap,
                           const RECT* sourceRect, const RECT* inner, bool fillCentre);
