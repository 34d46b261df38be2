#include "platform/base/Gbk.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Gbk, LiteralsAreCompiledAsGbk) {
    // The sources are UTF-8; the game's narrow literals must come out as GBK bytes.
    EXPECT_EQ(std::string("宋体"), std::string("\xCB\xCE\xCC\xE5"));
}

TEST(Gbk, DecodesToUtf8) {
    EXPECT_EQ(GbkToUtf8("\xCB\xCE\xCC\xE5"), "\xE5\xAE\x8B\xE4\xBD\x93");
    EXPECT_EQ(GbkToUtf8("\xA1\xA3"), "\xE3\x80\x82"); // the ideographic full stop
    EXPECT_EQ(GbkToUtf8("abc"), "abc");
    EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(Gbk, BrokenSequencesBecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string input;
        std::string expected;
    } cases[] = {
        {"\xCB", replacement},        // cut at the end
        {"a\xCB", "a" + replacement}, // cut after ASCII
        {"\xFF"
         "a",
         replacement + "a"},                            // not a lead byte
        {"\xCB\xCE\xCC", "\xE5\xAE\x8B" + replacement}, // second character cut
        {"\x81\x20x", replacement + " x"},              // bad trail byte resynchronises
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkToUtf8(c.input), c.expected) << c.input;
}

TEST(Gbk, EncodesFromUtf8) {
    EXPECT_EQ(Utf8ToGbk("\xE5\xAE\x8B\xE4\xBD\x93"), "\xCB\xCE\xCC\xE5");
    EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80x"), "?x"); // no GBK form
    EXPECT_EQ(Utf8ToGbk("\xE5\xAE"), "?");           // cut sequence
}

TEST(Gbk, CopyBoundedAlwaysTerminates) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(CopyBounded(field, sizeof field, "0123456789", 100), 7u);
    EXPECT_STREQ(field, "0123456");
    EXPECT_EQ(CopyBounded(field, sizeof field, "abc", 2), 2u);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(CopyBounded(field, sizeof field, nullptr, 5), 0u);
    EXPECT_STREQ(field, "");
    // A source without a terminator is read no further than its limit.
    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(CopyBounded(field, sizeof field, unterminated, sizeof unterminated), 4u);
    EXPECT_STREQ(field, "wxyz");
}

TEST(Gbk, CopyTextFieldHonoursTheCharacterLimit) {
    char name[34];
    const std::string longName(40, 'n');
    CopyTextField(name, longName.c_str(), 32);
    EXPECT_EQ(std::strlen(name), 32u);
    CopyTextField(name, longName.c_str());
    EXPECT_EQ(std::strlen(name), 33u);
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(BoundedLength(unterminated), 3u);
}
