#pragma once
// What the window system keeps of a registered window class (platform/ui/WindowClass.h registers
// them): the class styles, the cursor shown over its windows and the colour their default
// WM_ERASEBKGND fills with (none: the default erase fills nothing). A window made with a class
// name that is registered takes these when it is created; other names give the arrow and the
// default background. Names compare without case.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>

struct WindowClassInfo {
    UINT style = 0;
    HCURSOR cursor = 0;                      // 0: the arrow
    std::optional<std::uint32_t> background; // 0xFFRRGGBB
};

// Adds or replaces the class.
void RegisterWindowClassInfo(const std::string& name, const WindowClassInfo& info);
// nullptr for a name that is not registered.
const WindowClassInfo* FindWindowClassInfo(const char* name);
