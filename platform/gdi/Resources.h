#pragma once
// Bitmaps and icons from the module's resources and from files.
//
// The module's resources are reached through one hook, the resource loader, which the resource
// part of the program installs; without it no resource loads. Bitmap resources are BMP data (with
// or without the file header), icon resources the bytes of an icon file. Icon files and other
// picture formats need the installed ImageDecoder (PaintBackend.h).

#include "platform/gdi/GdiObjects.h"

#include <cstdint>
#include <functional>
#include <vector>

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HANDLE = void*;

enum class ResourceKind { Bitmap, Icon };

// Fills bytes with the resource of that kind and id and returns true, or returns false when the
// module has none. An empty function uninstalls.
using ResourceLoader =
    std::function<bool(ResourceKind kind, UINT id, std::vector<std::uint8_t>& bytes)>;
void SetResourceLoader(ResourceLoader loader);

// A resource id in the place of a name, as the game code passes it.
inline LPCSTR MAKEINTRESOURCE(UINT id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;

// The module's bitmap or icon by id (the module argument is not used: there is one module).
// nullptr when there is no such resource or it cannot be read. Names that are not ids find
// nothing.
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
HICON LoadIcon(HINSTANCE module, LPCSTR name);
// IMAGE_BITMAP or IMAGE_ICON, from a resource id or, with LR_LOADFROMFILE, from the file at the
// GBK Windows-style path name. Bitmaps come at their own size (width and height are ignored);
// an icon keeps all its images and DrawIconEx picks the one nearest the size it draws. Returns the
// HBITMAP or HICON, nullptr on failure. Files above 64 MiB are refused.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);

// Reads a whole file at a GBK Windows-style path, at most maximumBytes; false when it cannot be
// opened or is larger.
bool ReadWholeFile(LPCSTR gbkPath, std::size_t maximumBytes, std::vector<std::uint8_t>& bytes);
