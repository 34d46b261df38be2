#pragma once
// CImageHolder: a still picture (any format the picture readers know) drawn through GDI+. The
// decoded picture is kept for the holder's life, so painting never reads the file again.

#include "platform/gdi/Gdiplus.h"

#include <memory>

class CDC;

class CImageHolder {
public:
    CImageHolder() = default;
    CImageHolder(const CImageHolder&) = delete;
    CImageHolder& operator=(const CImageHolder&) = delete;
    ~CImageHolder();

    // Releases the old picture and opens the file (a GBK Windows-style path); true when it could
    // be read. A failed load leaves the holder empty.
    bool LoadFromFile(const char* path);
    // Draws the source rectangle of the picture scaled into the destination rectangle (pixels).
    // false, with nothing drawn, without a picture or a context.
    bool Draw(CDC* dc, const RECT& destination, const RECT& source);
    // The picture's size; 0 x 0 without one.
    CSize GetSize() const;
    void Free();
    bool IsLoaded() const { return m_pImage != nullptr; }

private:
    Gdiplus::Image* m_pImage = nullptr;
};
