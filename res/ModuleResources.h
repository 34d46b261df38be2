#pragma once
// The program's own resources, compiled into it: bitmaps (BMP files), icons (icon files), waves
// (RIFF wave files), the string table, the menus and the dialog templates, found by the ids the
// game code uses. The calls follow the system's resource functions; the module argument is not
// used (there is one module). Resource data lives for the whole process and is never freed.

#include "platform/base/WinTypes.h"
#include "platform/files/Module.h"
#include "platform/gdi/Resources.h"

#include <cstddef>
#include <cstdint>

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;

// The resource types the game names. "WAVE" is the name of the waves' own type.
inline LPCSTR const RT_BITMAP = MAKEINTRESOURCE(2);
inline LPCSTR const RT_ICON = MAKEINTRESOURCE(3);
inline LPCSTR const RT_GROUP_ICON = MAKEINTRESOURCE(14);

// name: MAKEINTRESOURCE(id) or a resource name ("IDW_INVALIDCLICK"); type: RT_BITMAP,
// RT_GROUP_ICON (an icon file) or "WAVE" (names compare without case). nullptr when there is none.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies string id of the string table (GBK) into buffer, cut to size - 1 bytes and terminated;
// returns the bytes copied, 0 (buffer emptied) when there is no such string.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);
// The string itself, or nullptr.
const char* FindStringResource(UINT id);

// Installs the loader through which LoadBitmap, LoadIcon and LoadImage reach the bitmaps and
// icons above, the menu resources for LoadMenu and the dialog templates for CDialog. Called once at
// start (and by tests); calling it again changes nothing.
void InstallModuleResources();
