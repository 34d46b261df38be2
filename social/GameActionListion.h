#pragma once
// What the avatar shows and the magic actions need of each other and of the main view: the main
// view's listener (window/GameActionListion.h) and the avatar windows.

#include "platform/base/WinTypes.h"
#include "window/GameActionListion.h"

#include <cstdint>

// What the magic actions need of the avatar windows: the person's avatar window (0 when he has
// none) and its switch to the big rectangle. The avatar manager implements it.
class CAvatarBoards {
public:
    virtual ~CAvatarBoards() = default;
    virtual HWND FindBoardWindow(std::uint32_t personId) = 0;
    virtual void SetBoardBig(std::uint32_t personId, BOOL big) = 0;
};
