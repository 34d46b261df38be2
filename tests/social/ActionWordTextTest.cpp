/*
 * Checks the text rules behind action words: filling a nickname into a tip, cutting text by bytes,
 * spotting a bar character and packing the result into a request. The expected cuts and lengths
 * count bytes, so they hold only while the Chinese literals are encoded with two bytes per
 * character.
 */
#include "social/ActionWordText.h"

#include "social/ActionBoardGrid.h"
#include "social/ActionManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ActionWordText, NicknameReplacesEveryPlaceholderAsPlainText) {
    const struct {
        std::string tip, nickname, expected;
    } cases[] = {
        {"%s 送你一个吻", "小明", "小明 送你一个吻"},
        {"%s和%s", "甲", "甲和甲"},
        {"100%d %x %n %s", "%s%n", "100%d %x %n %s%n"}, // never a format
        {"无占位", "甲", "无占位"},
        {"%s", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandDefaultTip(c.tip, c.nickname), c.expected) << c.tip;
}

TEST(ActionWordText, CutsNeverSplitACharacter) {
    const std::string text = "ab你好"; // a b, then two two-byte characters
    const struct {
        int limit;
        std::string expected;
    } cases[] = {
        {0, ""},     {-3, ""},    {2, "ab"},     {3, "ab"},
        {4, "ab你"}, {5, "ab你"}, {6, "ab你好"}, {50, "ab你好"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutGbkText(text, c.limit), c.expected) << c.limit;
    // The limit of 10 exceeds the three bytes given, so only the missing trail byte can shorten
    // the result.
    EXPECT_EQ(CutGbkText("ab\xc4", 10), "ab") << "a dangling lead byte is left out";
}

TEST(ActionWordText, BarIsFoundOnlyAsACharacter) {
    EXPECT_TRUE(HasBarCharacter("a|b"));
    EXPECT_TRUE(HasBarCharacter("你|"));
    EXPECT_FALSE(HasBarCharacter("\x81|")) << "0x7C as the trail of a two-byte character";
    EXPECT_FALSE(HasBarCharacter("plain"));
}

TEST(ActionWordText, RequestHoldsTheCutMessageAndItsLength) {
    SetActionSerialSource([] { return static_cast<std::int16_t>(1234); });
    ActionItem item;
    item.category = 2;
    item.id = 9;
    // Five bytes hold a, b and one two-byte character; the second would end at byte 6, so 4 bytes
    // remain.
    item.tipMaxLen = 5;
    ActionRequest request = WordRequest(item, 7, 0, "ab你好");
    EXPECT_EQ(request.serial, 1234);
    EXPECT_EQ(request.receiverId, 0);
    EXPECT_EQ(request.senderId, 7);
    EXPECT_STREQ(request.text, "ab你");
    EXPECT_EQ(request.textLength, 4);
    item.tipMaxLen = 1000; // beyond the field: 199 bytes and a terminating zero
    request = WordRequest(item, 7, 42, std::string(300, 'x'));
    EXPECT_EQ(request.textLength, 199);
    EXPECT_EQ(std::strlen(request.text), 199u);
    // The source outlives the test body, so the fixed 1234 is taken out again before other tests
    // run.
    SetActionSerialSource({});
}

} // namespace
