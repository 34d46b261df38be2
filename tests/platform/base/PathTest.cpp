#include "platform/base/Path.h"

#include <gtest/gtest.h>

TEST(Path, WindowsPathsBecomePosixPaths) {
    EXPECT_EQ(PosixPathFromWindows("\\opt\\game\\skin\\image\\1024\\config.ini"),
              "/opt/game/skin/image/1024/config.ini");
    EXPECT_EQ(PosixPathFromWindows("relative\\name.jqr"), "relative/name.jqr");
}

TEST(Path, GbkTrailByte5CIsNotASeparator) {
    // 0x8B 0x5C is one GBK character; its second byte equals the backslash.
    const std::string gbk = "\\data\\\x8B\x5C\\file";
    const std::string posix = PosixPathFromWindows(gbk);
    EXPECT_EQ(posix, "/data/\xE5\xAA\x86/file");
}

TEST(Path, PosixPathsRoundTrip) {
    const std::string utf8 = "/home/user/\xE7\xBB\x8F\xE5\x85\xB8\xE5\xB8\x83\xE5\xB1\x80/a.jqrd";
    const std::string windows = WindowsPathFromPosix(utf8);
    EXPECT_EQ(windows, "\\home\\user\\经典布局\\a.jqrd");
    EXPECT_EQ(PosixPathFromWindows(windows), utf8);
}

TEST(Path, LastBackslashStepsOverGbkCharacters) {
    EXPECT_EQ(LastGbkBackslash("\\a\\b.ini"), 2u);
    EXPECT_EQ(LastGbkBackslash("\\dir\\\x8B\x5C"), 4u); // the 0x5C closing is a trail byte
    EXPECT_EQ(LastGbkBackslash("name.ini"), std::string_view::npos);
    EXPECT_EQ(LastGbkBackslash("x\\"), 1u);
}

TEST(Path, EndsWithABackslashOfItsOwn) {
    const struct {
        const char* path;
        bool ends;
    } cases[] = {
        {"", false},
        {"\\", true},
        {"\\dir\\", true},
        {"\\dir", false},
        {"\\dir\\\x8B\x5C", false}, // a character whose trail byte is 0x5C
        {"\\dir\\\x8B\x5C\\", true},
        {"\\dir\\\x8B\x5C\x8B\x5C", false},
        {"\\dir\\\x8B", false}, // a lead byte cut off at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(EndsWithGbkBackslash(c.path), c.ends) << c.path;
}
