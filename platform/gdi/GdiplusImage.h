#pragma once
// Gdiplus::Image: a decoded picture with all its frames, kept for the object's life, so drawing
// never reads the file again.
//
// Every call records its status (GetLastStatus). A picture that could not be read leaves an
// image of size 0 with no frames, whose drawing fails. Pictures are decoded by the installed
// ImageDecoder (PaintBackend.h); files above 64 MiB are refused.

#include "platform/gdi/GdiplusTypes.h"
#include "platform/gdi/PixelSurface.h"

#include <memory>
#include <vector>

namespace Gdiplus {

class Image {
public:
    // path: wide characters, a Windows-style path. Embedded colour management is never applied.
    explicit Image(const WCHAR* path, BOOL useEmbeddedColorManagement = FALSE);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // nullptr only when no object could be made; otherwise check GetLastStatus.
    static Image* FromFile(const WCHAR* path, BOOL useEmbeddedColorManagement = FALSE);
    // A picture held in memory (the stand-in for a stream over global memory); the bytes are
    // decoded at once and not kept.
    static Image* FromMemory(const void* data, std::size_t size);

    Status GetLastStatus() const { return m_status; }
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }

    // One dimension: time for an animated format, page for the others.
    UINT GetFrameDimensionsCount() const;
    Status GetFrameDimensionsList(GUID* dimensions, UINT count);
    UINT GetFrameCount(const GUID* dimension) const;
    Status SelectActiveFrame(const GUID* dimension, UINT index);

    // The frame-delay property exists when the file carries frame delays (a GIF with graphic
    // control extensions): one ULONG per delay found. The item and its value are written into
    // the caller's buffer, the value right after the item.
    UINT GetPropertyItemSize(PROPID id);
    Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer);

    // The frame that drawing uses; nullptr without frames.
    const PixelSurface* ActiveFrame() const;

private:
    Image() = default;
    void Decode(const std::uint8_t* data, std::size_t size);

    Status m_status = Ok;
    UINT m_width = 0;
    UINT m_height = 0;
    bool m_timeDimension = false;
    std::vector<PixelSurface> m_frames;
    UINT m_activeFrame = 0;
    bool m_hasDelays = false;
    std::vector<ULONG> m_delays;
};

} // namespace Gdiplus
