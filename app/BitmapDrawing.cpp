/*
 * Draws bitmaps with a transparent key colour and with borders kept at their own size.
 * DrawBitmapInRect copies directly when the sizes match and otherwise lets DrawBitmapWithMargins
 * compose on a work surface, which it then copies out in one step. DrawBitmapWithMargins fills the
 * centre first and lays the edge and corner pieces over it through TransparentStretchBlt, with
 * black as the key. The two structs hold the temporary contexts and put the previous bitmap back
 * when they go out of scope, so early returns need no cleanup of their own.
 */
#include "app/BitmapDrawing.h"

#include <algorithm>

namespace {

// A memory context with a bitmap of its own, both released together.
struct WorkSurface {
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;

    // previous doubles as the success flag: it stays null when a step fails, and the destructor
    // then has nothing to put back.
    bool Create(int width, int height, int bitsPerPixel) {
        if (!dc.CreateCompatibleDC(nullptr) ||
            !bitmap.CreateBitmap(width, height, 1, bitsPerPixel, nullptr))
            return false;
        previous = dc.SelectObject(&bitmap);
        return previous != nullptr;
    }
    // The body runs before the members are destroyed, so the bitmap has left the context by the
    // time it is deleted; GDI does not delete a bitmap that is still selected.
    ~WorkSurface() {
        if (previous)
            dc.SelectObject(previous);
    }
};

// A memory context with a bitmap of the caller's selected for the call.
struct SelectedBitmap {
    CDC dc;
    CBitmap* previous = nullptr;

    // GDI lets a bitmap be selected into only one context at a time, so this fails while the
    // caller has it selected elsewhere. The bitmap remains the caller's: it is deselected here,
    // not deleted.
    bool Select(HBITMAP bitmap) {
        if (!dc.CreateCompatibleDC(nullptr))
            return false;
        previous = dc.SelectObject(CBitmap::FromHandle(bitmap));
        return previous != nullptr;
    }
    ~SelectedBitmap() {
        if (previous)
            dc.SelectObject(previous);
    }
};

} // namespace

// Where the source has the key colour, the mask is white and the copy black, so a destination
// pixel d becomes (d AND white) OR black = d. For another colour c the mask is black and the copy
// keeps c, which gives (d AND black) OR c = c.
bool TransparentStretchBlt(CDC* destination, int x, int y, int width, int height, CDC* source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           COLORREF key) {
    if (!destination || !source || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0)
        return false;

    WorkSurface copy;
    if (!copy.Create(sourceWidth, sourceHeight, 32))
        return false;
    // The AND below changes pixels, so it works on a private copy. From here on the source offset
    // is gone and coordinates start at 0, 0.
    copy.dc.BitBlt(0, 0, sourceWidth, sourceHeight, source, sourceX, sourceY, SRCCOPY);

    // 1 where the copy has the key colour.
    WorkSurface mask;
    if (!mask.Create(sourceWidth, sourceHeight, 1))
        return false;
    // Copying colour to monochrome, GDI sets a bit to 1 where the pixel equals the background
    // colour of the context read from, so the key is set on copy and not on mask.
    copy.dc.SetBkColor(key);
    mask.dc.BitBlt(0, 0, sourceWidth, sourceHeight, &copy.dc, 0, 0, SRCCOPY);

    // ANDing the mask in as black (1) and white (0) turns the key black and keeps the rest.
    copy.dc.SetBkColor(RGB(0, 0, 0));
    // Copying monochrome to colour, the receiving context supplies the colours: 0 bits take its
    // text colour, 1 bits its background colour.
    copy.dc.SetTextColor(RGB(255, 255, 255));
    copy.dc.BitBlt(0, 0, sourceWidth, sourceHeight, &mask.dc, 0, 0, SRCAND);

    // The stretched mask is white where the key was and black elsewhere.
    WorkSurface stretchedMask;
    if (!stretchedMask.Create(width, height, 32))
        return false;
    stretchedMask.dc.SetBkColor(RGB(255, 255, 255));
    stretchedMask.dc.SetTextColor(RGB(0, 0, 0));
    // COLORONCOLOR drops or repeats rows and columns without combining them, so the mask stays
    // purely black and white.
    stretchedMask.dc.SetStretchBltMode(COLORONCOLOR);
    stretchedMask.dc.StretchBlt(0, 0, width, height, &mask.dc, 0, 0, sourceWidth, sourceHeight,
                                SRCCOPY);

    WorkSurface stretchedCopy;
    if (!stretchedCopy.Create(width, height, 32))
        return false;
    stretchedCopy.dc.StretchBlt(0, 0, width, height, &copy.dc, 0, 0, sourceWidth, sourceHeight,
                                SRCCOPY);

    // The temporary objects all exist by now, so a failure above leaves the destination as it was.
    // The AND must come first: it clears the pixels that the OR then fills.
    destination->BitBlt(x, y, width, height, &stretchedMask.dc, 0, 0, SRCAND);
    destination->BitBlt(x, y, width, height, &stretchedCopy.dc, 0, 0, SRCPAINT);
    return true;
}

bool DrawBitmapInRect(CDC* destination, const RECT& destinationRect, HBITMAP bitmap,
                      const RECT& sourceRect, const RECT* inner) {
    if (!destination || !destination->GetSafeHdc())
        return false;
    const int width = destinationRect.right - destinationRect.left;
    const int height = destinationRect.bottom - destinationRect.top;
    // With equal sizes the pixels are copied opaquely, black included, and inner plays no part.
    if (width == sourceRect.right - sourceRect.left &&
        height == sourceRect.bottom - sourceRect.top) {
        SelectedBitmap selected;
        if (!selected.Select(bitmap))
            return false;
        destination->BitBlt(destinationRect.left, destinationRect.top, width, height, &selected.dc,
                            sourceRect.left, sourceRect.top, SRCCOPY);
        return true;
    }
    WorkSurface work;
    if (!work.Create(width, height, 32))
        return false;
    // The work surface has its own origin, so the target starts at 0, 0, while sourceRect and
    // inner stay in bitmap coordinates.
    DrawBitmapWithMargins(&work.dc, RECT{0, 0, width, height}, bitmap, &sourceRect, inner, true);
    destination->BitBlt(destinationRect.left, destinationRect.top, width, height, &work.dc, 0, 0,
                        SRCCOPY);
    return true;
}

bool DrawBitmapWithMargins(CDC* destination, const RECT& destinationRect, HBITMAP bitmap,
                           const RECT* sourceRect, const RECT* inner, bool fillCentre) {
    if (!destination || !bitmap)
        return false;
    SelectedBitmap selected;
    if (!selected.Select(bitmap))
        return false;
    CDC* source = &selected.dc;
    const CSize bitmapSize = CBitmap::FromHandle(bitmap)->GetBitmapDimension();

    const CRect src = sourceRect ? CRect(*sourceRect) : CRect(0, 0, bitmapSize.cx, bitmapSize.cy);
    const CRect dst(destinationRect);
    const int W = src.Width();
    const int H = src.Height();
    // Without a width or a height no tile could advance the loops below.
    if (W <= 0 || H <= 0)
        return false;

    int leftMargin = W / 2, rightMargin = W / 2, topMargin = H / 2, bottomMargin = H / 2;
    // inner is in bitmap coordinates, not relative to src: with src from 0 to 60 and inner from 10
    // to 50 across, both side margins are 10. An inner edge outside src gives a negative margin,
    // and the checks below then skip that band.
    if (inner) {
        leftMargin = inner->left - src.left;
        rightMargin = src.right - inner->right;
        topMargin = inner->top - src.top;
        bottomMargin = src.bottom - inner->bottom;
    }
    leftMargin = std::min<int>(leftMargin, bitmapSize.cx);
    rightMargin = std::min<int>(rightMargin, bitmapSize.cx);
    topMargin = std::min<int>(topMargin, bitmapSize.cy);
    bottomMargin = std::min<int>(bottomMargin, bitmapSize.cy);

    // Source and destination sizes are the same, so border pieces are never scaled.
    auto piece = [&](int x, int y, int width, int height, int sourceX, int sourceY) {
        TransparentStretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width,
                              height, RGB(0, 0, 0));
    };

    // The centre has to be drawn before the border, because its last blocks may reach into the
    // right and bottom margins.
    if (fillCentre) {
        const CRect centre(dst.left + leftMargin, dst.top + topMargin, dst.right - rightMargin,
                           dst.bottom - bottomMargin);
        const CRect sourceCentre(src.left + leftMargin, src.top + topMargin,
                                 src.right - rightMargin, src.bottom - bottomMargin);
        if (centre.Width() > 0 && centre.Height() > 0) {
            for (int by = 0; by < centre.Height(); by += 4) {
                // Multiplying before dividing keeps the proportion in whole numbers: with a source
                // centre 20 high and a centre 40 high, by = 8 reads from row 20 * 8 / 40 = 4.
                // Blocks are picked from there unscaled.
                const int sy = sourceCentre.top + sourceCentre.Height() * by / centre.Height();
                const int blockHeight = std::min<int>(4, dst.bottom - (centre.top + by));
                for (int bx = 0; bx < centre.Width(); bx += 4) {
                    const int sx = sourceCentre.left + sourceCentre.Width() * bx / centre.Width();
                    const int blockWidth = std::min<int>(4, dst.right - (centre.left + bx));
                    destination->BitBlt(centre.left + bx, centre.top + by, blockWidth, blockHeight,
                                        source, sx, sy, SRCCOPY);
                }
            }
        }
    }

    // The top and bottom bands split the source width into a left piece, a repeated tile and a
    // right piece. For W = 60 these are 30, 20 and 10 wide, and the right piece starts at 30 + 20
    // = 50. tileWidth is at least 1 for any positive W, so the loops advance.
    const int half = W / 2;
    const int tileWidth = W - half - W / 6;
    const int rightWidth = W - half - W / 3;
    const int R = dst.right - rightWidth;

    if (topMargin > 0) {
        piece(dst.left, dst.top, half, topMargin, src.left, src.top);
        for (int x = dst.left + half; x < R; x += tileWidth)
            piece(x, dst.top, tileWidth, topMargin, src.left + half, src.top);
        piece(R, dst.top, rightWidth, topMargin, src.left + half + W / 3, src.top);
    }
    if (bottomMargin > 0) {
        const int y = dst.bottom - bottomMargin;
        const int sourceY = src.bottom - bottomMargin;
        piece(dst.left, y, half, bottomMargin, src.left, sourceY);
        for (int x = dst.left + half; x < R; x += tileWidth) {
            // The last tile is moved back to end exactly at R; the loop step then lands on R and
            // ends the loop.
            if (x + tileWidth > R)
                x = R - tileWidth;
            piece(x, y, tileWidth, bottomMargin, src.right - half, sourceY);
        }
        piece(R, y, rightWidth, bottomMargin, src.left + half + W / 3, sourceY);
    }
    const int halfHeight = H / 2;
    // H / 6 is 0 for sources under 6 high, and a step of 0 would never end the loop below.
    const int tileHeight = std::max(H / 6, 1);
    // Draws the upper and lower halves at the ends and tiles the gap between them. With H = 60 and
    // a destination 95 high, the gap runs from 30 to 65: tiles start at 30, 40 and 50, and the
    // last moves from 60 back to 55.
    auto sideBand = [&](int x, int width, int sourceX) {
        piece(x, dst.top, width, halfHeight, sourceX, src.top);
        piece(x, dst.bottom - halfHeight, width, halfHeight, sourceX, src.bottom - halfHeight);
        const int end = dst.bottom - halfHeight;
        for (int y = dst.top + halfHeight; y < end; y += tileHeight) {
            if (y + tileHeight > end)
                y = end - tileHeight;
            piece(x, y, width, tileHeight, sourceX, src.top + halfHeight);
        }
    };
    if (leftMargin > 0)
        sideBand(dst.left, leftMargin, src.left);
    if (rightMargin > 0)
        sideBand(dst.right - rightMargin, rightMargin, src.right - rightMargin);
    return true;
}
