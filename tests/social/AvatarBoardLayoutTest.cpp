/*
 * Checks the geometry of the avatar window as plain calculations: where the five buttons sit,
 * which part of the picture a small window shows, and what a click or caption means. AvatarClickAt
 * works on the rectangles from AvatarButtonRects, so the click cases rest on the button layout.
 */
#include "social/AvatarBoardLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AvatarBoardLayout, ButtonsShareTheWidthInSixGaps) {
    // The gap is (300 - 5 * 40) / 6 = 16, so each left edge lies 56 after the last; the top is 150
    // - 20 = 130.
    const AvatarButtons wide = AvatarButtonRects(300, 150, 40, 20);
    const int lefts[] = {16, 72, 128, 184, 240};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wide[i], CRect(lefts[i], 130, lefts[i] + 40, 150)) << i;
    }
    // Narrower than five buttons: (150 - 200) / 6 = -8, overlapping from the left edge.
    const AvatarButtons narrow = AvatarButtonRects(150, 60, 40, 20);
    EXPECT_EQ(narrow[0], CRect(-8, 40, 32, 60));
    EXPECT_EQ(narrow[4], CRect(120, 40, 160, 60));
}

TEST(AvatarBoardLayout, SmallWindowKeepsTheCoreBandInView) {
    const struct {
        int width, height, picture;
        // Only top and bottom matter here. First case: the core's middle is 80, less half the
        // client height gives 40. Third case: centring would give 65 and hide the core's first
        // rows, so its top, 60, is used.
        RECT core;
        POINT expected;
    } cases[] = {
        {100, 80, 150, RECT{0, 60, 0, 100}, POINT{25, 40}}, // wider picture, taller client
        {100, 80, 101, RECT{0, 60, 0, 100}, POINT{0, 40}},  // (101 - 100) / 2 = 0
        {100, 30, 80, RECT{0, 60, 0, 100}, POINT{0, 60}},   // client below the core: core top
        {100, 200, 80, RECT{0, 20, 0, 60}, POINT{0, 0}},    // never above the picture
    };
    for (const auto& c : cases) {
        const POINT source = SmallAvatarSourcePoint(c.width, c.height, c.picture, c.core);
        EXPECT_EQ(source.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(source.y, c.expected.y) << c.width << "x" << c.height;
    }
}

TEST(AvatarBoardLayout, ClicksAndCaptionsFollowTheButtons) {
    // Button 0 spans 16 to 56 and button 1 starts at 72, so x = 60 hits neither.
    const AvatarButtons buttons = AvatarButtonRects(300, 150, 40, 20);
    const struct {
        POINT point;
        AvatarClick click;
    } cases[] = {
        {{250, 140}, AvatarClick::TopUp},   {{190, 140}, AvatarClick::Magic},
        {{20, 140}, AvatarClick::Resize},   {{80, 140}, AvatarClick::Shop},
        {{130, 140}, AvatarClick::Refresh}, {{60, 140}, AvatarClick::Shop}, // between buttons
        {{150, 50}, AvatarClick::Shop},                                     // the picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(AvatarClickAt(buttons, c.point), c.click) << c.point.x << "," << c.point.y;
    // The caption of button 0 names the size a click switches to, not the current one.
    EXPECT_EQ(std::string(AvatarButtonCaption(0, false)), "大窗口显示");
    EXPECT_EQ(std::string(AvatarButtonCaption(0, true)), "小窗口显示");
    EXPECT_EQ(std::string(AvatarButtonCaption(3, false)), "魔法动作");
    EXPECT_EQ(std::string(AvatarButtonCaption(4, true)), "充值");
}

} // namespace
