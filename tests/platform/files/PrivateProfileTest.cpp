/*
 * Small ini files are written to a temporary folder and looked up, to pin down which line answers
 * a lookup, how its value is trimmed, unquoted and cut, and how numbers are parsed. String lookups
 * mostly go through Read, which also checks the returned count.
 */
#include "platform/files/PrivateProfile.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    std::string File(const std::string& name) const { return m_folder.WindowsPath() + name; }
    std::string Read(const char* section, const char* key, const std::string& file, DWORD size = 64,
                     const char* fallback = "def") const {
        char buffer[256];
        // The fill contains no null, so the one strlen finds has to come from the call. The count
        // returned leaves that null out.
        std::memset(buffer, 'X', sizeof buffer);
        const DWORD copied =
            GetPrivateProfileString(section, key, fallback, buffer, size, file.c_str());
        EXPECT_EQ(copied, std::strlen(buffer));
        return buffer;
    }
    TemporaryFolder m_folder;
};

// Names match without regard to case or to blanks around them, but only as a whole: "show" does
// not find ShowX. The first of two equal keys wins, and so does the first of two equal sections,
// which is why "late" is not found. Quotes are removed only as a matching pair, so half keeps its
// single one.
TEST_F(PrivateProfileTest, LookupRules) {
    m_folder.Write("a.ini", "; a comment\r\n"
                            "[Other]\r\n"
                            "key=other\r\n"
                            "  [ PUBLIC ]  \r\n"
                            "\tShowX = 12 \r\n"
                            "name=\"quoted value\"\r\n"
                            "single='x'\r\n"
                            "half=\"x\r\n"
                            "empty=\r\n"
                            "noequals\r\n"
                            "key=first\r\n"
                            "key=second\r\n"
                            "[public]\r\n"
                            "late=only in the second section\n");
    const std::string file = File("a.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"public", "showx", "12"},  {"PUBLIC", "SHOWX", "12"}, {"public", "name", "quoted value"},
        {"public", "single", "x"},  {"public", "half", "\"x"}, {"public", "empty", ""},
        {"public", "key", "first"}, {"other", "KEY", "other"}, {"public", "noequals", "def"},
        {"public", "late", "def"},  {"missing", "key", "def"}, {"public", "show", "def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, file), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(Read("public", "key", File("missing.ini")), "def");
    // The default loses its trailing blanks too, and a null default counts as empty text.
    EXPECT_EQ(Read("public", "missing", file, 64, "fallback  "), "fallback");
    EXPECT_EQ(Read("public", "missing", file, 64, nullptr), "");
}

// The size includes the closing null: 9 leaves room for eight characters and 1 for none. A default
// is cut in the same way, "def" to "de" at size 3. With size 0 not even the null is written.
TEST_F(PrivateProfileTest, ValuesAreCutToTheBuffer) {
    m_folder.Write("b.ini", "[s]\nlong=123456789012345\n");
    EXPECT_EQ(Read("s", "long", File("b.ini"), 9), "12345678");
    EXPECT_EQ(Read("s", "long", File("b.ini"), 1), "");
    EXPECT_EQ(Read("s", "nokey", File("b.ini"), 3), "de");
    char untouched = 'U';
    EXPECT_EQ(GetPrivateProfileString("s", "long", "", &untouched, 0, File("b.ini").c_str()), 0u);
    EXPECT_EQ(untouched, 'U');
}

// Parsing skips leading blanks and stops at the first character that is no digit, so " -7 apples"
// gives -7. A value without digits gives 0; the default 5 is for a missing key. Too large a number
// stops at 0x7FFFFFFF.
TEST_F(PrivateProfileTest, Integers) {
    m_folder.Write("c.ini", "[s]\na=42\nb= -7 apples\nc=apples\nd=99999999999\n");
    const std::string file = File("c.ini");
    EXPECT_EQ(GetPrivateProfileInt("s", "a", 5, file.c_str()), 42u);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("s", "b", 5, file.c_str())), -7);
    EXPECT_EQ(GetPrivateProfileInt("s", "c", 5, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileInt("s", "d", 5, file.c_str()), 0x7FFFFFFFu);
    EXPECT_EQ(GetPrivateProfileInt("s", "missing", 5, file.c_str()), 5u);
}

} // namespace
