#pragma once
// Wide text for the drawing calls and the GDI+ stand-in: the game code's wide strings are wchar_t
// (L"..." literals, one code point per unit); the text renderer takes UTF-16.

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

using WCHAR = wchar_t;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// GBK (CP_ACP, 936) or UTF-8 bytes to wide characters. byteCount -1 converts up to and including
// the terminating NUL. With wideCapacity 0 only the needed count is returned; otherwise at most
// wideCapacity units are written and 0 is returned when they do not fit. Broken sequences become
// U+FFFD. 0 for an unknown code page or a null source.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide,
                        int wideCapacity);

std::u16string Utf16FromGbk(std::string_view gbk);
std::u16string Utf16FromWide(std::wstring_view wide);
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);
