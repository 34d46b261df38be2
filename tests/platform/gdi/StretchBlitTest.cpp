// The row-wise blit against the pixel-by-pixel rule on random surfaces, rectangles, clips, raster
// operations and stretch modes.
#include "platform/gdi/StretchBlit.h"

#include "platform/gdi/DC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

namespace {

// The rule, one destination pixel at a time: the oracle of StretchBlitPixels.
void ReferenceStretchBlit(PixelSurface& target, const RECT& drawable, const BlitRect& destination,
                          const PixelSurface& source, const BlitRect& from, DWORD rop,
                          int stretchMode, const BlitConversion& conversion) {
    // When source and target are one object, pixels written early would be read again for later
    // ones. The copy keeps each read at the value from before the blit.
    PixelSurface snapshot;
    const PixelSurface* input = &source;
    if (input == &target) {
        snapshot = target;
        input = &snapshot;
    }
    const PixelFormat sourceFormat = input->Format();
    const PixelFormat targetFormat = target.Format();
    // A monochrome pixel is 0 or 0xFFFFFF with an empty top byte. The other formats get a full top
    // byte on every pixel written.
    const std::uint32_t alphaBits = targetFormat == PixelFormat::Monochrome ? 0u : 0xFF000000u;
    auto convert = [&](std::uint32_t pixel) -> std::uint32_t {
        // The top byte goes first, so that a source's alpha can neither spoil the comparison with
        // the key nor reach the target.
        pixel = RgbBits(pixel);
        if (targetFormat == PixelFormat::Monochrome) {
            if (sourceFormat == PixelFormat::Monochrome)
                return pixel;
            return pixel == conversion.sourceKey ? 0xFFFFFFu : 0u;
        }
        // The two replacement values are stored as they are, with no top byte added, so the caller
        // must supply complete pixels of the target's format.
        if (sourceFormat == PixelFormat::Monochrome)
            return pixel ? conversion.oneAs : conversion.zeroAs;
        return pixel | alphaBits;
    };
    auto combine = [&](std::uint32_t pixel, std::uint32_t value) -> std::uint32_t {
        switch (rop) {
        case SRCAND:
            // The top byte is set again after combining: an old pixel with alpha 0x40 would
            // otherwise keep 0x40 through the AND. SRCCOPY takes the default branch and ignores
            // the old pixel.
            return (pixel & value) | alphaBits;
        case SRCPAINT:
            return (pixel | value) | alphaBits;
        default:
            return value;
        }
    };
    // Just these two modes combine the source pixels that shrink into one. The other modes take
    // the first pixel of each span.
    const bool folding = stretchMode == BLACKONWHITE || stretchMode == WHITEONBLACK;
    const bool foldWithAnd = stretchMode == BLACKONWHITE;
    auto span = [&](long long index, int size, int sourceSize, long long& begin, long long& end) {
        // Rounding down makes neighbouring spans meet without gap or overlap: 7 source pixels into
        // 3 give 0-2, 2-4 and 4-7, ends excluded. When enlarging 2 into 5, index 0 gives the empty
        // span 0-0, which is widened to one pixel.
        begin = index * sourceSize / size;
        end = (index + 1) * sourceSize / size;
        if (end <= begin || !folding)
            end = begin + 1;
    };
    for (int row = 0; row < destination.height; ++row) {
        const int ty = destination.y + row;
        // Clipping skips pixels but does not renumber them. The row still counts from the
        // unclipped destination, so a clipped blit samples the same source pixels as a full one.
        if (ty < drawable.top || ty >= drawable.bottom)
            continue;
        long long rowBegin, rowEnd;
        span(row, destination.height, from.height, rowBegin, rowEnd);
        for (int column = 0; column < destination.width; ++column) {
            const int tx = destination.x + column;
            if (tx < drawable.left || tx >= drawable.right)
                continue;
            long long columnBegin, columnEnd;
            span(column, destination.width, from.width, columnBegin, columnEnd);
            bool any = false;
            std::uint32_t folded = 0;
            for (long long sy = from.y + rowBegin; sy < from.y + rowEnd; ++sy)
                for (long long sx = from.x + columnBegin; sx < from.x + columnEnd; ++sx) {
                    // Source positions outside the surface take no part in the fold. If the whole
                    // span lies outside, the target pixel keeps its value, whatever the raster
                    // operation.
                    if (!input->Contains(static_cast<int>(sx), static_cast<int>(sy)))
                        continue;
                    const std::uint32_t value =
                        RgbBits(input->At(static_cast<int>(sx), static_cast<int>(sy)));
                    // The first pixel starts the fold, because an AND started from 0 would stay 0.
                    // Folding comes before conversion: with BLACKONWHITE, 0xFFFFFF and 0x123456
                    // give 0x123456, and that result is compared with the key.
                    folded = !any ? value : foldWithAnd ? (folded & value) : (folded | value);
                    any = true;
                }
            if (any)
                target.At(tx, ty) = combine(target.At(tx, ty), convert(folded));
        }
    }
}

constexpr PixelFormat Formats[] = {PixelFormat::Colour, PixelFormat::Monochrome,
                                   PixelFormat::Alpha};
constexpr DWORD Rops[] = {SRCCOPY, SRCAND, SRCPAINT};
constexpr int Modes[] = {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE};

const char* FormatName(PixelFormat format) {
    switch (format) {
    case PixelFormat::Colour:
        return "colour";
    case PixelFormat::Monochrome:
        return "monochrome";
    default:
        return "alpha";
    }
}

// All choices come from one engine, so an added, removed or reordered draw changes everything
// drawn after it, and a case number from an earlier failure then means another case.
struct Random {
    std::mt19937 engine;
    explicit Random(unsigned seed) : engine(seed) {}
    int Between(int low, int high) { // inclusive
        // The distribution needs low <= high, which the callers have to ensure.
        return std::uniform_int_distribution<int>(low, high)(engine);
    }
    bool OneIn(int n) { return Between(1, n) == 1; }
    template <typename T, std::size_t N> T Pick(const T (&items)[N]) {
        return items[Between(0, static_cast<int>(N) - 1)];
    }
};

// A few colours, the key among them, so that keys match and folds meet equal and unequal bits.
void FillRandomly(PixelSurface& surface, Random& random, const std::uint32_t (&palette)[4]) {
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            std::uint32_t& pixel = surface.At(x, y);
            switch (surface.Format()) {
            case PixelFormat::Monochrome:
                // Monochrome surfaces hold just these two values, which the blit rule relies on
                // when it copies such pixels unchanged.
                pixel = random.OneIn(2) ? 0xFFFFFFu : 0u;
                break;
            case PixelFormat::Colour:
                pixel = random.Pick(palette) | 0xFF000000u;
                break;
            case PixelFormat::Alpha:
                // Alpha surfaces get any top byte, unlike colour ones, so the cases also show what
                // a blit does with partial alpha on either side.
                pixel = random.Pick(palette) | static_cast<std::uint32_t>(random.Between(0, 255))
                                                   << 24;
                break;
            }
        }
}

// A source extent and its destination extent: equal, shrinking by up to 8 times or enlarging.
void Extents(Random& random, int& sourceExtent, int& extent) {
    sourceExtent = random.Between(1, 20);
    switch (random.Between(0, 3)) {
    case 0:
        extent = sourceExtent;
        break;
    case 1:
        // The extent is drawn again from 2 upwards, so that the range 1 to sourceExtent - 1 below
        // is not empty.
        sourceExtent = random.Between(2, 60);
        extent = random.Between(1, sourceExtent - 1);
        break;
    case 2:
        extent = random.Between(sourceExtent + 1, 45);
        break;
    default:
        // Far larger than the target, so that only a clipped part of it is drawn.
        extent = random.Between(100, 5000);
        break;
    }
}

struct Case {
    PixelSurface target;
    PixelSurface source;
    // A flag and not a pointer to the target: a Case is returned by value, and a pointer into it
    // could be left behind. When it is set, the source member stays default-made and is not to be
    // read as pixels.
    bool sourceIsTarget = false;
    RECT drawable;
    BlitRect destination;
    BlitRect from;
    DWORD rop = SRCCOPY;
    int mode = BLACKONWHITE;
    BlitConversion conversion;

    std::string Describe() const {
        std::ostringstream text;
        text << FormatName(source.Format()) << " " << source.Width() << "x" << source.Height()
             << (sourceIsTarget ? " (the target itself)" : "") << " into "
             << FormatName(target.Format()) << " " << target.Width() << "x" << target.Height()
             << ", drawable " << drawable.left << "," << drawable.top << "-" << drawable.right
             << "," << drawable.bottom << ", destination " << destination.x << "," << destination.y
             << " " << destination.width << "x" << destination.height << ", source " << from.x
             << "," << from.y << " " << from.width << "x" << from.height << ", rop " << std::hex
             << rop << std::dec << ", mode " << mode << ", key " << std::hex << conversion.sourceKey
             << ", one " << conversion.oneAs << ", zero " << conversion.zeroAs;
        return text.str();
    }
};

Case RandomCase(Random& random) {
    Case c;
    // Black, white and two random colours. The key and the replacement colours are later picked
    // from the same four, which makes matches frequent.
    const std::uint32_t palette[4] = {0, 0xFFFFFFu,
                                      static_cast<std::uint32_t>(random.engine()) & 0xFFFFFFu,
                                      static_cast<std::uint32_t>(random.engine()) & 0xFFFFFFu};
    c.target = PixelSurface(random.Between(1, 24), random.Between(1, 24), random.Pick(Formats));
    FillRandomly(c.target, random, palette);
    c.sourceIsTarget = random.OneIn(8);
    if (!c.sourceIsTarget) {
        c.source = PixelSurface(random.Between(1, 24), random.Between(1, 24), random.Pick(Formats));
        FillRandomly(c.source, random, palette);
    }
    const PixelSurface& source = c.sourceIsTarget ? c.target : c.source;

    // The drawable area has to stay inside the target, since the reference writes wherever this
    // area allows without checking the surface's bounds.
    c.drawable = RECT{0, 0, c.target.Width(), c.target.Height()};
    if (random.OneIn(3)) {
        // A window's update area: any part of the surface, possibly nothing.
        c.drawable.left = random.Between(0, c.target.Width());
        // Starting the range at the left edge keeps right >= left; equal values give an empty
        // area, in which nothing may be drawn.
        c.drawable.right = random.Between(c.drawable.left, c.target.Width());
        c.drawable.top = random.Between(0, c.target.Height());
        c.drawable.bottom = random.Between(c.drawable.top, c.target.Height());
    }
    Extents(random, c.from.width, c.destination.width);
    Extents(random, c.from.height, c.destination.height);
    // Positions reaching past every edge of both surfaces.
    c.from.x = random.Between(-8, source.Width() + 2);
    c.from.y = random.Between(-8, source.Height() + 2);
    auto position = [&](int extent, int size) {
        // A large extent may start far outside and still reach the surface: 1000 pixels on a width
        // of 20 start between -999, where the last pixel lands on column 0, and 20, just past the
        // edge.
        return extent > 100 ? random.Between(-extent + 1, size) : random.Between(-10, size + 2);
    };
    c.destination.x = position(c.destination.width, c.target.Width());
    c.destination.y = position(c.destination.height, c.target.Height());
    c.rop = random.Pick(Rops);
    c.mode = random.Pick(Modes);
    const bool monochromeTarget = c.target.Format() == PixelFormat::Monochrome;
    auto targetPixel = [&] {
        // These become the replacement values of the conversion, so they must already be whole
        // pixels of the target's format.
        return monochromeTarget ? (random.OneIn(2) ? 0xFFFFFFu : 0u)
                                : random.Pick(palette) | 0xFF000000u;
    };
    c.conversion = BlitConversion{random.Pick(palette), targetPixel(), targetPixel()};
    return c;
}

TEST(StretchBlitPixels, MatchesThePixelByPixelRuleOnRandomCases) {
    Random random(20261219);
    for (int i = 0; i < 20000; ++i) {
        Case c = RandomCase(random);
        // Copied before either blit runs, so both start from the same pixels.
        PixelSurface expected = c.target;
        // When the source is the target, each blit gets its own target as source, so the overlap
        // is the same for both.
        ReferenceStretchBlit(expected, c.drawable, c.destination,
                             c.sourceIsTarget ? expected : c.source, c.from, c.rop, c.mode,
                             c.conversion);
        StretchBlitPixels(c.target, c.drawable, c.destination,
                          c.sourceIsTarget ? c.target : c.source, c.from, c.rop, c.mode,
                          c.conversion);
        // The whole surface is compared, not just the destination, so a write outside the drawable
        // area fails too.
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < expected.Width(); ++x)
                ASSERT_EQ(expected.At(x, y), c.target.At(x, y))
                    << "at " << x << "," << y << " in case " << i << ": " << c.Describe();
    }
}

// Window contexts wrap the window's buffer each in a surface of their own: a copy between two of
// them over the same pixels still reads the pixels as they were.
TEST(StretchBlitPixels, SurfacesOverTheSamePixelsReadThemAsTheyWere) {
    Random random(7);
    const std::uint32_t palette[4] = {0, 0xFFFFFFu, 0x123456u, 0xABCDEFu};
    // Shifted copies, the overlap before and after the destination, and a shrinking one.
    for (const BlitRect& from : {BlitRect{0, 0, 9, 5}, BlitRect{2, 2, 9, 5}, BlitRect{0, 1, 11, 7},
                                 BlitRect{1, 0, 4, 3}}) {
        PixelSurface original(12, 8, PixelFormat::Colour);
        FillRandomly(original, random, palette);
        const BlitRect destination{1, 1, 9, 5};

        // Passing the same object twice makes the reference take its snapshot, which gives the
        // result of reading everything before writing.
        PixelSurface expected = original;
        ReferenceStretchBlit(expected, RECT{0, 0, 12, 8}, destination, expected, from, SRCCOPY,
                             BLACKONWHITE, BlitConversion{});

        PixelSurface buffer = original;
        // Reader and writer are separate objects over the memory of the buffer, so comparing the
        // surfaces' addresses does not reveal the overlap. The buffer must outlive both.
        PixelSurface reader(buffer.Data(), 12, 8, 12);
        // The writer starts one row in, as a child window's surface would.
        PixelSurface writer(buffer.Row(1), 12, 7, 12);
        // Row 0 of the writer is row 1 of the buffer, so the destination moves up by one to name
        // the same pixels as in the expected picture.
        BlitRect shifted = destination;
        shifted.y -= 1;
        // The drawable area is 7 rows high like the writer. In the shrinking copy of 11 columns
        // into 9, destination column 4 folds source columns 4 and 5, so a neighbour overwritten
        // too early would show.
        StretchBlitPixels(writer, RECT{0, 0, 12, 7}, shifted, reader, from, SRCCOPY, BLACKONWHITE,
                          BlitConversion{});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(expected.At(x, y), buffer.At(x, y))
                    << x << "," << y << " from " << from.x << "," << from.y;
    }
}

} // namespace
