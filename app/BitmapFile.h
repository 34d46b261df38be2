#pragma once
// The skins' bitmaps from files, as the skin manager and the action skin load them.

#include "platform/gdi/GdiObjects.h"

#include <string>

// The bitmap file at the GBK Windows-style path, at its own size; nullptr when it cannot be read.
// The caller owns the bitmap and deletes it with DeleteObject.
HBITMAP LoadBitmapFile(const std::string& path);

// Deletes the bitmap the member holds (when it holds one) and makes it hold loaded instead.
void ReplaceBitmap(HBITMAP& member, HBITMAP loaded);
