#pragma once
// The two services the drawing core cannot do alone: rendering text in a named font and decoding
// picture files. The Qt part (platform/qt/paint) implements them and installs itself at start-up;
// tests may install their own. Without a renderer no text is drawn; without a decoder only BMP
// files and resources load.

#include "platform/gdi/GdiObjects.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // The extent of one line of text: its advance width and its line height (the height of an
    // empty line too).
    virtual SIZE MeasureLine(const FontDescription& font, std::u16string_view line) = 0;
    // Draws one line with the top left of its character cells at (x, y), in an opaque colour,
    // touching only pixels inside clip (which lies inside the surface).
    virtual void DrawLine(PixelSurface& target, const RECT& clip, const FontDescription& font,
                          std::u16string_view line, int x, int y, COLORREF colour) = 0;
};

struct DecodedImage {
    // Every frame, premultiplied, all of the image's size.
    std::vector<PixelSurface> frames;
    bool animatedFormat = false;
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Decodes a whole picture file held in memory (at most MaximumFrames frames). false for
    // anything it cannot read; it never reads past size.
    virtual bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& image) = 0;
    static constexpr int MaximumFrames = 1024;
};

// The installed services, or nullptr. Installing replaces the previous one; the caller keeps
// ownership and uninstalls (nullptr) before destroying it.
void SetTextRenderer(TextRenderer* renderer);
TextRenderer* GetTextRenderer();
void SetImageDecoder(ImageDecoder* decoder);
ImageDecoder* GetImageDecoder();
