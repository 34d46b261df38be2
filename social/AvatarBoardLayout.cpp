/*
 * Pure arithmetic on sizes and points, with no stored state. The array that lays out the buttons
 * is the one clicks are tested against, so a button's index must mean the same in every function.
 */
#include "social/AvatarBoardLayout.h"

AvatarButtons AvatarButtonRects(int clientWidth, int clientHeight, int width, int height) {
    // With a client 200 wide and buttons 30 wide the gap is (200 - 150) / 6 = 8, and button 1
    // spans 46 to 76.
    const int gap = (clientWidth - 5 * width) / 6;
    AvatarButtons buttons;
    for (int i = 0; i < 5; ++i)
        buttons[i] = CRect(i * width + (i + 1) * gap, clientHeight - height,
                           (i + 1) * (width + gap), clientHeight);
    return buttons;
}

POINT SmallAvatarSourcePoint(int clientWidth, int clientHeight, int pictureWidth,
                             const RECT& core) {
    const int coreHeight = core.bottom - core.top;
    POINT source{};
    source.x = pictureWidth > clientWidth ? (pictureWidth - clientWidth) / 2 : 0;
    // A core from 40 to 100 in a client 120 high gives 40 - 30 = 10; a core from 20 to 80 gives
    // -10, which is raised to 0.
    source.y = clientHeight > coreHeight ? core.top - (clientHeight - coreHeight) / 2 : core.top;
    if (source.y < 0)
        source.y = 0;
    return source;
}

AvatarClick AvatarClickAt(const AvatarButtons& buttons, POINT point) {
    static constexpr struct {
        int button;
        AvatarClick click;
    } order[] = {{4, AvatarClick::TopUp},
                 {3, AvatarClick::Magic},
                 {0, AvatarClick::Resize},
                 {1, AvatarClick::Shop},
                 {2, AvatarClick::Refresh}};
    // Where buttons overlap, the first match in this order wins.
    for (const auto& entry : order)
        if (buttons[entry.button].PtInRect(point))
            return entry.click;
    return AvatarClick::Shop;
}

const char* AvatarButtonCaption(int button, bool big) {
    switch (button) {
    case 0:
        return big ? "小窗口显示" : "大窗口显示";
    case 1:
        return "购买形象秀";
    case 2:
        return "刷新形象秀";
    case 3:
        return "魔法动作";
    case 4:
        return "充值";
    default:
        return "";
    }
}
