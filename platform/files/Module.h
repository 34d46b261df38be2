#pragma once
// The running executable's own path, as the game code sees it: a GBK Windows-style path
// (backslashes), taken from the real program file. Paths built from it keep its full length.

#include "platform/base/WinTypes.h"

#include <string>

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

// The executable's full path, e.g. "\opt\junqi\bin\junqi".
std::string GetModuleFilePath();
// The executable's folder, up to and including its last backslash.
std::string GetModuleFolder();

// Copies the executable's path (the module argument is not used: there is one module) into the
// buffer, cut to size - 1 bytes and terminated. Returns the bytes copied; size when it was cut,
// as the system does; 0 for a zero size.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

// Makes the program act as if its file were at gbkPath (tests place "the executable's folder" in
// a temporary folder). An empty path restores the real one.
void SetModuleFilePath(const std::string& gbkPath);
