#pragma once
// The scalar vocabulary of the Windows services the game code is written against.

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A window handle is a small positive id that the layer maps to its window, so it fits the
// 32-bit fields and command lines that carry it. 0 is "no window".
using HWND = std::uint32_t;
