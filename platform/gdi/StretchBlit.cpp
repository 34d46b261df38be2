#include "platform/gdi/StretchBlit.h"

#include "platform/gdi/DC.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The source pixels [begin, end) that one destination pixel takes along one axis.
struct Span {
    int begin = 0;
    int end = 0;
};

// Along one axis: the destination indices [first, last) that are drawable and have source
// pixels, and the source span of each. The indices with source pixels form one interval because
// both ends of a span grow with the index.
struct AxisMap {
    int first = 0;
    int last = 0;
    // Equal extents: index i takes source pixel offset + i alone, and no span is stored.
    bool identity = false;
    int offset = 0;
    // Every span is a single pixel.
    bool single = true;
    std::vector<Span> spans;

    Span At(int index) const {
        return identity ? Span{offset + index, offset + index + 1} : spans[index - first];
    }
};

AxisMap MapAxis(int position, int extent, int origin, int sourceExtent, int sourceSize,
                int drawBegin, int drawEnd, bool folding) {
    AxisMap map;
    const long long begin = std::max<long long>(0, static_cast<long long>(drawBegin) - position);
    const long long end = std::min<long long>(extent, static_cast<long long>(drawEnd) - position);
    if (extent == sourceExtent) {
        const long long first = std::max<long long>(begin, -static_cast<long long>(origin));
        const long long last =
            std::min<long long>(end, static_cast<long long>(sourceSize) - origin);
        map.identity = true;
        map.offset = origin;
        if (first < last) {
            map.first = static_cast<int>(first);
            map.last = static_cast<int>(last);
        }
        return map;
    }
    for (long long index = begin; index < end; ++index) {
        long long spanBegin = index * sourceExtent / extent;
        long long spanEnd = (index + 1) * sourceExtent / extent;
        if (!folding || spanEnd <= spanBegin)
            spanEnd = spanBegin + 1;
        spanBegin = std::max<long long>(spanBegin + origin, 0);
        spanEnd = std::min<long long>(spanEnd + origin, sourceSize);
        if (spanBegin >= spanEnd) {
            if (!map.spans.empty())
                break;
            continue;
        }
        if (map.spans.empty())
            map.first = static_cast<int>(index);
        map.spans.push_back(Span{static_cast<int>(spanBegin), static_cast<int>(spanEnd)});
        map.single = map.single && spanEnd - spanBegin == 1;
    }
    map.last = map.first + static_cast<int>(map.spans.size());
    return map;
}

// The conversions between formats. alphaBits is what SRCAND and SRCPAINT leave in the high byte.
struct MonochromeToMonochrome {
    static constexpr std::uint32_t alphaBits = 0;
    std::uint32_t operator()(std::uint32_t pixel) const { return RgbBits(pixel); }
};
struct ColourToMonochrome {
    static constexpr std::uint32_t alphaBits = 0;
    std::uint32_t key;
    std::uint32_t operator()(std::uint32_t pixel) const {
        return RgbBits(pixel) == key ? 0xFFFFFFu : 0u;
    }
};
struct MonochromeToColour {
    static constexpr std::uint32_t alphaBits = 0xFF000000u;
    std::uint32_t oneAs;
    std::uint32_t zeroAs;
    std::uint32_t operator()(std::uint32_t pixel) const { return RgbBits(pixel) ? oneAs : zeroAs; }
};
struct ColourToColour {
    static constexpr std::uint32_t alphaBits = 0xFF000000u;
    std::uint32_t operator()(std::uint32_t pixel) const { return pixel | 0xFF000000u; }
};

// One run of destination pixels with its source values, which never share memory with them (the
// source is a snapshot when it could); plain loops the compiler vectorises.
template <typename Convert>
void CombineRun(std::uint32_t* __restrict out, const std::uint32_t* __restrict in, int count,
                DWORD rop, const Convert& convert) {
    constexpr std::uint32_t alphaBits = Convert::alphaBits;
    if (rop == SRCAND) {
        for (int i = 0; i < count; ++i)
            out[i] = (out[i] & convert(in[i])) | alphaBits;
    } else if (rop == SRCPAINT) {
        for (int i = 0; i < count; ++i)
            out[i] = out[i] | convert(in[i]) | alphaBits;
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = convert(in[i]);
    }
}

// The source values of one destination row: each column's pixel, or its span folded over the
// row's span. Only the RGB bits of a folded value are read later, so the high bytes may fold too.
void GatherRow(std::uint32_t* out, const PixelSurface& source, Span rows, const AxisMap& columns,
               bool foldWithAnd) {
    const int count = columns.last - columns.first;
    if (columns.single && rows.end - rows.begin == 1) {
        const std::uint32_t* in = source.Row(rows.begin);
        for (int i = 0; i < count; ++i)
            out[i] = in[columns.At(columns.first + i).begin];
        return;
    }
    for (int i = 0; i < count; ++i) {
        const Span span = columns.At(columns.first + i);
        std::uint32_t folded = source.At(span.begin, rows.begin);
        for (int sy = rows.begin; sy < rows.end; ++sy) {
            const std::uint32_t* in = source.Row(sy);
            for (int sx = span.begin; sx < span.end; ++sx)
                folded = foldWithAnd ? (folded & in[sx]) : (folded | in[sx]);
        }
        out[i] = folded;
    }
}

template <typename Convert>
void Blit(PixelSurface& target, const BlitRect& destination, const PixelSurface& source,
          const AxisMap& rows, const AxisMap& columns, bool foldWithAnd, DWORD rop,
          const Convert& convert) {
    const int count = columns.last - columns.first;
    if (count <= 0)
        return;
    std::vector<std::uint32_t> gathered;
    if (!columns.identity || !rows.single)
        gathered.resize(count);
    for (int row = rows.first; row < rows.last; ++row) {
        const Span span = rows.At(row);
        const std::uint32_t* in = nullptr;
        if (columns.identity && span.end - span.begin == 1) {
            in = source.Row(span.begin) + columns.offset + columns.first;
        } else {
            GatherRow(gathered.data(), source, span, columns, foldWithAnd);
            in = gathered.data();
        }
        CombineRun(target.Row(destination.y + row) + destination.x + columns.first, in, count, rop,
                   convert);
    }
}

bool SharePixels(const PixelSurface& a, const PixelSurface& b) {
    const std::less<const std::uint32_t*> before;
    const std::uint32_t* aEnd = a.Row(a.Height() - 1) + a.Width();
    const std::uint32_t* bEnd = b.Row(b.Height() - 1) + b.Width();
    return before(a.Data(), bEnd) && before(b.Data(), aEnd);
}

} // namespace

void StretchBlitPixels(PixelSurface& target, const RECT& drawable, const BlitRect& destination,
                       const PixelSurface& source, const BlitRect& from, DWORD rop, int stretchMode,
                       const BlitConversion& conversion) {
    if (!target.IsValid() || !source.IsValid())
        return;
    // Copying within the same pixels reads from a snapshot, so overlapping areas come out whole.
    PixelSurface snapshot;
    const PixelSurface* input = &source;
    if (SharePixels(source, target)) {
        snapshot = source;
        input = &snapshot;
    }

    // Shrinking in BLACKONWHITE or WHITEONBLACK folds the skipped source pixels into the kept
    // one; COLORONCOLOR and HALFTONE keep the first of each span.
    const bool folding = stretchMode == BLACKONWHITE || stretchMode == WHITEONBLACK;
    const bool foldWithAnd = stretchMode == BLACKONWHITE;
    const AxisMap rows = MapAxis(destination.y, destination.height, from.y, from.height,
                                 input->Height(), std::max<int>(drawable.top, 0),
                                 std::min<int>(drawable.bottom, target.Height()), folding);
    const AxisMap columns = MapAxis(destination.x, destination.width, from.x, from.width,
                                    input->Width(), std::max<int>(drawable.left, 0),
                                    std::min<int>(drawable.right, target.Width()), folding);
    if (rows.first >= rows.last || columns.first >= columns.last)
        return;

    const bool monochromeSource = input->Format() == PixelFormat::Monochrome;
    if (target.Format() == PixelFormat::Monochrome) {
        if (monochromeSource)
            Blit(target, destination, *input, rows, columns, foldWithAnd, rop,
                 MonochromeToMonochrome{});
        else
            Blit(target, destination, *input, rows, columns, foldWithAnd, rop,
                 ColourToMonochrome{conversion.sourceKey});
    } else {
        if (monochromeSource)
            Blit(target, destination, *input, rows, columns, foldWithAnd, rop,
                 MonochromeToColour{conversion.oneAs, conversion.zeroAs});
        else
            Blit(target, destination, *input, rows, columns, foldWithAnd, rop, ColourToColour{});
    }
}
