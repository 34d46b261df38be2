/*
 * Loads bitmaps through LoadImage and swaps owned handles, deleting the old bitmap first.
 */
#include "app/BitmapFile.h"

#include "platform/gdi/Resources.h"

HBITMAP LoadBitmapFile(const std::string& path) {
    return static_cast<HBITMAP>(
        LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// loaded must not be the handle already held, since that one is deleted.
void ReplaceBitmap(HBITMAP& member, HBITMAP loaded) {
    if (member)
        DeleteObject(member);
    member = loaded;
}
