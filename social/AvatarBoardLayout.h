#pragma once
// The geometry of an avatar window, apart from the window: the five buttons along its bottom
// edge, the part of the picture a small window keeps in view, and what a click does where.

#include "platform/base/Rect.h"

#include <array>

using AvatarButtons = std::array<CRect, 5>;

// Buttons of `width` x `height` spread over a client width with six equal gaps (integer
// division toward zero; a client narrower than five buttons gives a negative gap and the
// buttons overlap from the left edge), along the bottom of the client height.
AvatarButtons AvatarButtonRects(int clientWidth, int clientHeight, int width, int height);

// The point of the picture drawn at the top-left corner of a small window: centred across when
// the picture is wider than the client, and the core band centred down when the client is
// taller than it; never above the picture.
POINT SmallAvatarSourcePoint(int clientWidth, int clientHeight, int pictureWidth, const RECT& core);

enum class AvatarClick { TopUp, Magic, Resize, Shop, Refresh };

// What a click at the point does; the buttons are tested 4, 3, 0, 1, 2, and anywhere else in
// the window opens the shop.
AvatarClick AvatarClickAt(const AvatarButtons& buttons, POINT point);

// The caption of a button's tooltip (GBK); button 0 says what it would switch to.
const char* AvatarButtonCaption(int button, bool big);
