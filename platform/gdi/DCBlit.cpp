#include "platform/gdi/DC.h"

#include <algorithm>
#include <cstdlib>

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                 DWORD rop) {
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
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;

    PixelSurface& target = *m_target;
    // Copying within one surface reads from a snapshot, so overlapping areas come out whole.
    PixelSurface snapshot;
    const PixelSurface* from = source->m_target.get();
    if (from == &target) {
        snapshot = target;
        from = &snapshot;
    }
    const PixelFormat sourceFormat = from->Format();
    const PixelFormat targetFormat = target.Format();
    const std::uint32_t sourceKey = PixelFromColour(source->m_backgroundColour);
    const std::uint32_t oneAs = StorablePixel(m_backgroundColour);
    const std::uint32_t zeroAs = StorablePixel(m_textColour);
    const std::uint32_t alphaBits = targetFormat == PixelFormat::Monochrome ? 0u : 0xFF000000u;
    auto convert = [&](std::uint32_t pixel) -> std::uint32_t {
        pixel = RgbBits(pixel);
        if (targetFormat == PixelFormat::Monochrome) {
            if (sourceFormat == PixelFormat::Monochrome)
                return pixel;
            return pixel == sourceKey ? 0xFFFFFFu : 0u;
        }
        if (sourceFormat == PixelFormat::Monochrome)
            return pixel ? oneAs : zeroAs;
        return pixel | alphaBits;
    };
    auto combine = [&](std::uint32_t destination, std::uint32_t value) -> std::uint32_t {
        switch (rop) {
        case SRCAND:
            return (destination & value) | alphaBits;
        case SRCPAINT:
            return (destination | value) | alphaBits;
        default:
            return value;
        }
    };

    const RECT area = DrawableArea();
    const int firstRow = std::max<int>(0, area.top - y);
    const int lastRow = std::min<int>(height, area.bottom - y);
    const int firstColumn = std::max<int>(0, area.left - x);
    const int lastColumn = std::min<int>(width, area.right - x);
    if (firstRow >= lastRow || firstColumn >= lastColumn)
        return TRUE;

    if (width == sourceWidth && height == sourceHeight) {
        // Colour onto colour needs no conversion: whole rows in a loop the compiler vectorises.
        const bool plain =
            sourceFormat != PixelFormat::Monochrome && targetFormat != PixelFormat::Monochrome;
        const int columnBegin = std::max(firstColumn, -sourceX);
        const int columnEnd = std::min(lastColumn, from->Width() - sourceX);
        if (plain && columnBegin < columnEnd) {
            for (int row = firstRow; row < lastRow; ++row) {
                const int sy = sourceY + row;
                if (sy < 0 || sy >= from->Height())
                    continue;
                std::uint32_t* out = target.Row(y + row) + x;
                const std::uint32_t* in = from->Row(sy) + sourceX;
                if (rop == SRCCOPY) {
                    for (int column = columnBegin; column < columnEnd; ++column)
                        out[column] = in[column] | 0xFF000000u;
                } else if (rop == SRCAND) {
                    for (int column = columnBegin; column < columnEnd; ++column)
                        out[column] = (out[column] & in[column]) | 0xFF000000u;
                } else {
                    for (int column = columnBegin; column < columnEnd; ++column)
                        out[column] = out[column] | in[column] | 0xFF000000u;
                }
            }
            return TRUE;
        }
        for (int row = firstRow; row < lastRow; ++row) {
            const int sy = sourceY + row;
            if (sy < 0 || sy >= from->Height())
                continue;
            std::uint32_t* out = target.Row(y + row);
            const std::uint32_t* in = from->Row(sy);
            for (int column = firstColumn; column < lastColumn; ++column) {
                const int sx = sourceX + column;
                if (sx < 0 || sx >= from->Width())
                    continue;
                std::uint32_t& destination = out[x + column];
                destination = combine(destination, convert(in[sx]));
            }
        }
        return TRUE;
    }

    // Shrinking in BLACKONWHITE or WHITEONBLACK folds the skipped source pixels into the kept
    // one; COLORONCOLOR and HALFTONE keep the first of each span.
    const bool folding = m_stretchMode == BLACKONWHITE || m_stretchMode == WHITEONBLACK;
    const bool foldWithAnd = m_stretchMode == BLACKONWHITE;
    auto span = [](int index, int size, int sourceSize, int& begin, int& end) {
        begin = static_cast<int>(static_cast<long long>(index) * sourceSize / size);
        end = static_cast<int>(static_cast<long long>(index + 1) * sourceSize / size);
        if (end <= begin)
            end = begin + 1;
    };
    for (int row = firstRow; row < lastRow; ++row) {
        int rowBegin, rowEnd;
        span(row, height, sourceHeight, rowBegin, rowEnd);
        if (!folding)
            rowEnd = rowBegin + 1;
        std::uint32_t* out = target.Row(y + row);
        for (int column = firstColumn; column < lastColumn; ++column) {
            int columnBegin, columnEnd;
            span(column, width, sourceWidth, columnBegin, columnEnd);
            if (!folding)
                columnEnd = columnBegin + 1;
            bool any = false;
            std::uint32_t folded = 0;
            for (int sy = sourceY + rowBegin; sy < sourceY + rowEnd; ++sy) {
                if (sy < 0 || sy >= from->Height())
                    continue;
                for (int sx = sourceX + columnBegin; sx < sourceX + columnEnd; ++sx) {
                    if (sx < 0 || sx >= from->Width())
                        continue;
                    const std::uint32_t value = RgbBits(from->At(sx, sy));
                    folded = !any ? value : foldWithAnd ? (folded & value) : (folded | value);
                    any = true;
                }
            }
            if (!any)
                continue;
            std::uint32_t& destination = out[x + column];
            destination = combine(destination, convert(folded));
        }
    }
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return DrawIconEx(this, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
    if (!destination)
        return FALSE;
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
        const int distance = std::abs(image.Width() - width) + std::abs(image.Height() - height);
        if (distance < std::abs(best->Width() - width) + std::abs(best->Height() - height))
            best = &image;
    }
    for (int row = std::max<int>(0, area.top - y); row < height && y + row < area.bottom; ++row) {
        const int sy = static_cast<int>(static_cast<long long>(row) * best->Height() / height);
        for (int column = std::max<int>(0, area.left - x);
             column < width && x + column < area.right; ++column) {
            const int sx = static_cast<int>(static_cast<long long>(column) * best->Width() / width);
            std::uint32_t source = best->At(sx, sy);
            if (best->Format() != PixelFormat::Alpha)
                source |= 0xFF000000u;
            std::uint32_t& destination = target->At(x + column, y + row);
            destination = BlendOver(destination, source);
        }
    }
    return TRUE;
}
