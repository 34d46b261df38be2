/*
 * Owns one GDI+ image from a successful load until the next load, a call to Free or destruction,
 * and draws parts of it onto a device context.
 */
#include "app/ImageHolder.h"

#include "app/WidePath.h"
#include "platform/gdi/DC.h"

CImageHolder::~CImageHolder() {
    Free();
}

bool CImageHolder::LoadFromFile(const char* path) {
    // Comes before the path check, so a null path empties the holder too.
    Free();
    if (!path)
        return false;
    const std::wstring widePath = WidePathFromAnsi(path);
    auto* image = new Gdiplus::Image(widePath.c_str(), FALSE);
    // GDI+ reports a failed load through the status, not the pointer, so the object exists and
    // must be deleted here.
    if (image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        return false;
    }
    m_pImage = image;
    return true;
}

bool CImageHolder::Draw(CDC* dc, const RECT& destination, const RECT& source) {
    if (!m_pImage || !dc || !dc->GetSafeHdc())
        return false;
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    graphics.DrawImage(m_pImage,
                       Gdiplus::Rect(destination.left, destination.top,
                                     destination.right - destination.left,
                                     destination.bottom - destination.top),
                       source.left, source.top, source.right - source.left,
                       source.bottom - source.top, Gdiplus::UnitPixel);
    return true;
}

CSize CImageHolder::GetSize() const {
    if (!m_pImage)
        return CSize(0, 0);
    return CSize(static_cast<int>(m_pImage->GetWidth()), static_cast<int>(m_pImage->GetHeight()));
}

void CImageHolder::Free() {
    delete m_pImage;
    // Cleared so that a later Free, such as the destructor's, does not delete twice.
    m_pImage = nullptr;
}
