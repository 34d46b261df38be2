#pragma once
// CAnimationImage: an animated picture (GIF frames with their delays) drawn through GDI+.
//
// The frame advances only when NextFrame is called (from a timer) and the current frame's delay
// has passed on the layer's clock. The stored tick starts at 0 and is not reset by a load, so the
// first NextFrame of a new object moves to frame 1 at once.

#include "platform/gdi/Gdiplus.h"

#include <cstdint>
#include <vector>

class CDC;

class CAnimationImage {
public:
    CAnimationImage() = default;
    CAnimationImage(const CAnimationImage&) = delete;
    CAnimationImage& operator=(const CAnimationImage&) = delete;
    virtual ~CAnimationImage();

    // Frees the old picture and opens the file (GBK Windows-style path). False when it cannot be
    // read, or when its frames cannot be listed (frame count, width and height are then 0).
    bool Load(const char* path);
    bool IsAnimated() const { return m_nFrameCount > 1; }
    // Moves to the next frame (after the last: frame 0) when the current one's delay has passed.
    // False without a picture or when it is not animated; true otherwise, moved or not.
    bool NextFrame();
    // The current frame scaled into the rectangle; 0, 0, 0, 0 means the natural size at 0, 0.
    bool Draw(CDC* dc, int left, int top, int right, int bottom);
    // The current frame at its natural size with its top left at x, y.
    bool Draw(CDC* dc, int x, int y);
    // The part of the current frame starting at (sourceX, sourceY) with the destination's size,
    // unscaled, into the destination rectangle.
    bool DrawPart(CDC* dc, const RECT& destination, int sourceX, int sourceY);
    CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }
    // One delay per frame in milliseconds: the frame-delay property (hundredths) times 10; 200 for
    // every frame without a value, and for all when the property is missing.
    void ReadFrameDelays();
    // Releases the picture: frame 0, frame count 0, not loaded.
    void Free();

    int GetCurrentFrame() const { return m_nCurrentFrame; }
    int GetFrameCount() const { return m_nFrameCount; }
    bool IsLoaded() const { return m_bLoaded; }
    const std::vector<std::uint32_t>& GetFrameDelays() const { return m_frameDelays; }

private:
    Gdiplus::Image* m_pImage = nullptr;
    bool m_bLoaded = false;
    int m_nCurrentFrame = 0;
    int m_nFrameCount = 1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    GUID m_frameDimension = FrameDimensionTime;
    std::uint32_t m_dwLastTick = 0;
    std::vector<std::uint32_t> m_frameDelays;
};
