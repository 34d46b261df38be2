/*
 * Turns picture bytes, read from a file or handed over in memory, into a complete list of frames
 * and then answers queries about them. Both ways in end in Decode, which sets the frames, size,
 * dimension kind and delays. After that, the status and the active frame index are what still
 * change. Callers choose a frame by dimension and index, and drawing fetches it through
 * ActiveFrame.
 */
#include "platform/gdi/GdiplusImage.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/GifFrameDelays.h"
#include "platform/gdi/PaintBackend.h"
#include "platform/gdi/Resources.h"

#include <cstring>
#include <new>

namespace Gdiplus {

namespace {
constexpr std::size_t MaximumImageFileBytes = 64u << 20;
}

Image::Image(const WCHAR* path, BOOL) {
    if (!path) {
        m_status = InvalidParameter;
        return;
    }
    const std::string gbkPath = Utf8ToGbk(Utf8FromWide(path));
    std::vector<std::uint8_t> bytes;
    // Any failed read, whatever its cause, is reported as FileNotFound and leaves the frame list
    // empty.
    if (!ReadWholeFile(gbkPath.c_str(), MaximumImageFileBytes, bytes)) {
        m_status = FileNotFound;
        return;
    }
    Decode(bytes.data(), bytes.size());
}

Image::~Image() = default;

Image* Image::FromFile(const WCHAR* path, BOOL useEmbeddedColorManagement) {
    return new (std::nothrow) Image(path, useEmbeddedColorManagement);
}

Image* Image::FromMemory(const void* data, std::size_t size) {
    // The caller owns the object and must delete it even when decoding failed, since failure is
    // only recorded in its status.
    auto* image = new (std::nothrow) Image;
    if (!image)
        return nullptr;
    if (!data || size == 0)
        image->m_status = InvalidParameter;
    else
        image->Decode(static_cast<const std::uint8_t*>(data), size);
    return image;
}

void Image::Decode(const std::uint8_t* data, std::size_t size) {
    ImageDecoder* decoder = GetImageDecoder();
    DecodedImage decoded;
    // No member but the status changes before this test passes, so a failed picture keeps size 0.
    // The front() calls below need at least one frame.
    if (!decoder || !decoder->Decode(data, size, decoded) || decoded.frames.empty()) {
        m_status = UnknownImageFormat;
        return;
    }
    m_frames = std::move(decoded.frames);
    m_width = static_cast<UINT>(m_frames.front().Width());
    m_height = static_cast<UINT>(m_frames.front().Height());
    m_timeDimension = decoded.animatedFormat;
    // The delays come from a second scan of the raw bytes. They count control extensions, not
    // decoded frames, so their number can differ from m_frames.size().
    if (auto delays = ReadGifFrameDelays(data, size, ImageDecoder::MaximumFrames)) {
        m_hasDelays = true;
        m_delays.assign(delays->begin(), delays->end());
    }
    m_status = Ok;
}

UINT Image::GetFrameDimensionsCount() const {
    return m_frames.empty() ? 0 : 1;
}

Status Image::GetFrameDimensionsList(GUID* dimensions, UINT count) {
    if (!dimensions || count < GetFrameDimensionsCount() || m_frames.empty())
        return m_status = InvalidParameter;
    dimensions[0] = m_timeDimension ? FrameDimensionTime : FrameDimensionPage;
    return m_status = Ok;
}

UINT Image::GetFrameCount(const GUID* dimension) const {
    if (!dimension || m_frames.empty())
        return 0;
    const GUID own = m_timeDimension ? FrameDimensionTime : FrameDimensionPage;
    return *dimension == own ? static_cast<UINT>(m_frames.size()) : 0;
}

Status Image::SelectActiveFrame(const GUID* dimension, UINT index) {
    // A null or foreign dimension has a count of 0, so every index fails. With 3 frames, index 2
    // is accepted and 3 is refused, leaving the earlier choice in place.
    if (index >= GetFrameCount(dimension))
        return m_status = InvalidParameter;
    m_activeFrame = index;
    return m_status = Ok;
}

UINT Image::GetPropertyItemSize(PROPID id) {
    if (id != PropertyTagFrameDelay || !m_hasDelays) {
        m_status = PropertyNotFound;
        return 0;
    }
    m_status = Ok;
    // With 3 delays this is sizeof(PropertyItem) + 12 bytes, the same sum GetPropertyItem demands
    // as its minimum; keep both in step.
    return static_cast<UINT>(sizeof(PropertyItem) + m_delays.size() * sizeof(ULONG));
}

Status Image::GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) {
    if (id != PropertyTagFrameDelay || !m_hasDelays)
        return m_status = PropertyNotFound;
    const std::size_t needed = sizeof(PropertyItem) + m_delays.size() * sizeof(ULONG);
    if (!buffer || size < needed)
        return m_status = InvalidParameter;
    // The value points into the caller's own buffer, so it lasts only as long as that buffer and
    // must not be freed separately.
    auto* value = reinterpret_cast<std::uint8_t*>(buffer) + sizeof(PropertyItem);
    std::memcpy(value, m_delays.data(), m_delays.size() * sizeof(ULONG));
    buffer->id = id;
    buffer->length = static_cast<ULONG>(m_delays.size() * sizeof(ULONG));
    buffer->type = PropertyTagTypeLong;
    buffer->value = value;
    return m_status = Ok;
}

const PixelSurface* Image::ActiveFrame() const {
    // No range check is needed because SelectActiveFrame stores only indexes below the frame
    // count. The pointer dies with the image.
    return m_frames.empty() ? nullptr : &m_frames[m_activeFrame];
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, GdiplusStartupOutput*) {
    if (token)
        *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

} // namespace Gdiplus
