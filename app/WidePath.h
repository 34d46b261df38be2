#pragma once
// The wide form of an ANSI (GBK) path, as the picture readers take it.

#include "platform/base/WideText.h"

#include <string>

inline std::wstring WidePathFromAnsi(const char* path) {
    const int needed = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), needed);
    wide.resize(static_cast<std::size_t>(needed - 1));
    return wide;
}
