#pragma once
// CBitmap: owner of one HBITMAP.

#include "platform/gdi/GdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
public:
    // A non-owning view of the handle, valid as long as the bitmap exists; nullptr for nullptr.
    static CBitmap* FromHandle(HBITMAP bitmap);

    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    // A bitmap of the format of what the context draws on: colour for a window or a screen
    // context, and, as with the system, monochrome for a memory context that still has its
    // initial 1 x 1 monochrome bitmap selected. FALSE without a context or for a size below 1.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // bitsPerPixel 1 makes a monochrome bitmap, anything else a colour one. bits, when given,
    // holds rows of the matching width (1: bit rows padded to 16 bits, high bit first;
    // 24 and 32: BGR or BGRX bytes) top row first.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // The module's bitmap resource of that id (through the resource loader).
    BOOL LoadBitmap(UINT resourceId);
    int GetBitmap(BITMAP* description) const;
    CSize GetBitmapDimension() const;
};
