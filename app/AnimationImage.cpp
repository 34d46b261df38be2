/*
 * Plays a multi-frame picture through GDI+. Load opens the file, takes the frame count and size,
 * and has ReadFrameDelays build one delay per frame; NextFrame then selects the active frame
 * inside the GDI+ image as the clock moves on. The drawing methods keep no frame state of their
 * own: they paint whichever frame is active, so playback needs NextFrame and a draw call in turn.
 */
#include "app/AnimationImage.h"

#include "app/WidePath.h"
#include "platform/base/Clock.h"
#include "platform/gdi/DC.h"

namespace {

constexpr std::uint32_t DefaultFrameDelayMs = 200;

// Keeps the low 32 bits of the clock, which start over after about 49.7 days.
std::uint32_t TickCount() {
    return static_cast<std::uint32_t>(GetClock().NowMs());
}

} // namespace

CAnimationImage::~CAnimationImage() {
    Free();
}

bool CAnimationImage::Load(const char* path) {
    Free();
    if (!path)
        return false;
    const std::wstring widePath = WidePathFromAnsi(path);
    m_pImage = new Gdiplus::Image(widePath.c_str(), FALSE);
    // The constructor reports failure only through the status. The object is deleted at once so
    // that a non-null m_pImage means a picture that opened, which is what the other methods test.
    if (m_pImage->GetLastStatus() != Gdiplus::Ok) {
        delete m_pImage;
        m_pImage = nullptr;
        return false;
    }
    m_bLoaded = true;
    const UINT dimensions = m_pImage->GetFrameDimensionsCount();
    std::vector<GUID> list(dimensions);
    if (dimensions == 0 ||
        m_pImage->GetFrameDimensionsList(list.data(), dimensions) != Gdiplus::Ok) {
        m_nFrameCount = m_nWidth = m_nHeight = 0;
        return false;
    }
    // Frames are counted along the first dimension listed.
    m_nFrameCount = static_cast<int>(m_pImage->GetFrameCount(&list[0]));
    m_nWidth = static_cast<int>(m_pImage->GetWidth());
    m_nHeight = static_cast<int>(m_pImage->GetHeight());
    ReadFrameDelays();
    return true;
}

void CAnimationImage::ReadFrameDelays() {
    if (!m_pImage || !IsAnimated())
        return;
    std::vector<std::uint32_t> hundredths;
    const UINT size = m_pImage->GetPropertyItemSize(PropertyTagFrameDelay);
    // A PropertyItem is a header with its values stored behind it, so the buffer takes the full
    // size GDI+ reports, and a size no larger than the header holds no delays. The values are
    // copied to hundredths because item->value points into this buffer, which ends with the block.
    if (size > sizeof(Gdiplus::PropertyItem)) {
        std::vector<std::uint8_t> buffer(size);
        auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
        if (m_pImage->GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok &&
            item->type == PropertyTagTypeLong) {
            const auto* values = static_cast<const ULONG*>(item->value);
            // The length is in bytes: 12 bytes make three delays.
            hundredths.assign(values, values + item->length / sizeof(ULONG));
        }
    }
    m_frameDimension = FrameDimensionTime;
    m_nCurrentFrame = 0;
    // A property shorter than the frame count leaves the remaining frames at the default.
    m_frameDelays.assign(static_cast<std::size_t>(m_nFrameCount), DefaultFrameDelayMs);
    // Stops at the shorter list, so surplus values are ignored. A stored 10 becomes 100 ms, and a
    // stored 0 stays 0 and does not become the default.
    for (std::size_t frame = 0; frame < m_frameDelays.size() && frame < hundredths.size(); ++frame)
        m_frameDelays[frame] = hundredths[frame] * 10;
}

bool CAnimationImage::NextFrame() {
    if (!m_pImage || !IsAnimated() || m_frameDelays.empty())
        return false;
    const std::uint32_t now = TickCount();
    // Unsigned difference: the counter's wrap-around does no harm.
    if (now - m_dwLastTick > m_frameDelays[static_cast<std::size_t>(m_nCurrentFrame)]) {
        // The delay must be exceeded: with 100 ms and a last tick of 1000, a call at 1100 stays
        // and one at 1101 moves. A late call still advances by one frame only, because the tick is
        // set to now and missed frames are not made up.
        m_nCurrentFrame = (m_nCurrentFrame + 1) % m_nFrameCount;
        m_pImage->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_nCurrentFrame));
        m_dwLastTick = now;
    }
    return true;
}

bool CAnimationImage::Draw(CDC* dc, int left, int top, int right, int bottom) {
    if (!m_pImage || !dc)
        return false;
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        right = m_nWidth;
        bottom = m_nHeight;
    }
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    // GDI+ takes a width and a height here, hence the differences of the edges.
    return graphics.DrawImage(m_pImage, left, top, right - left, bottom - top) == Gdiplus::Ok;
}

bool CAnimationImage::Draw(CDC* dc, int x, int y) {
    if (!m_pImage || !dc)
        return false;
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    return graphics.DrawImage(m_pImage, x, y, m_nWidth, m_nHeight) == Gdiplus::Ok;
}

bool CAnimationImage::DrawPart(CDC* dc, const RECT& destination, int sourceX, int sourceY) {
    if (!m_pImage || !dc)
        return false;
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    // In this overload the source position follows the destination point, and one size serves both
    // sides, which is why nothing is scaled.
    graphics.DrawImage(m_pImage, destination.left, destination.top, sourceX, sourceY,
                       destination.right - destination.left, destination.bottom - destination.top,
                       Gdiplus::UnitPixel);
    return true;
}

// Deleting null does nothing, so this may run repeatedly, as when Load follows an earlier Free.
// The delays and the last tick remain, but NextFrame tests m_pImage before it uses them.
void CAnimationImage::Free() {
    delete m_pImage;
    m_pImage = nullptr;
    m_nCurrentFrame = 0;
    m_nFrameCount = 0;
    m_bLoaded = false;
}
