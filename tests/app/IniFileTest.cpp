/*
 * Writes small ini files into a temporary folder and checks what CIniFile's typed readers return
 * for them. The fixture's Open runs the needed sequence of folder, name and OpenRead, and the
 * tests call Close before the same object is opened again. The lookup table pins down how loosely
 * keys and sections match, the list test shows how one comma-separated text fills a colour, a
 * rectangle and a size, and the remaining tests cover unopened files and the static text helpers.
 */
#include "app/IniFile.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // The name goes in without its extension, because CIniFile itself adds ".ini" to reach the
    // t.ini written here. Each call overwrites that file.
    CIniFile& Open(const std::string& bytes) {
        m_folder.Write("t.ini", bytes);
        m_file.SetFolder(m_folder.WindowsPath());
        m_file.SetFileName("t");
        EXPECT_TRUE(m_file.OpenRead());
        return m_file;
    }
    TemporaryFolder m_folder;
    CIniFile m_file;
};

// One file, many lookups: which line each reader takes.
TEST_F(IniFileTest, MatchingTable) {
    // Both line endings must give the same results: in the CRLF pass "manualpath2=second" has to
    // yield "second" without a trailing carriage return.
    for (const char* end : {"\r\n", "\n"}) {
        std::string text;
        for (const char* line : {
                 "; reverovazodevizi in a comment opens the search",
                 "soundx=0",
                 "sound=1",
                 "manualpath2=second",
                 "manualpath=first",
                 " savetype = 2 ; two",
                 "tabbed=\t7",
                 "path=C:\\[dir]\\",
                 "=novalue",
                 "noequals",
                 "[another]",
                 "yes=yes",
                 "neg=-12abc",
                 "spaced= 1 ",
             })
            text += std::string(line) + end;
        CIniFile& file = Open(text);
        // No bracketed header has this name. The comment line at the top contains it, and that is
        // enough for the lookups to start there.
        const char* s = "reverovazodevizi";

        bool flag = true;
        EXPECT_TRUE(file.ReadBool(s, "sound", flag)); // soundx contains "sound" and comes first
        EXPECT_FALSE(flag);
        std::string value;
        EXPECT_TRUE(file.ReadString(s, "manualpath", value)); // manualpath2 begins with it
        EXPECT_EQ(value, "second");
        int number = 99;
        EXPECT_TRUE(file.ReadInt(s, "savetype", number)); // name " savetype " contains it
        EXPECT_EQ(number, 2);
        EXPECT_FALSE(file.ReadString(s, "savetype", value)); // " savetype" does not begin with it
        EXPECT_TRUE(file.ReadString(s, " savetype", value));
        // A semicolon does not end a value: the string reader trims the outer blanks and keeps the
        // rest, while ReadInt above stopped after the 2.
        EXPECT_EQ(value, "2 ; two");
        EXPECT_TRUE(file.ReadString(s, "tabbed", value)); // a tab is no blank to trim
        EXPECT_EQ(value, "\t7");
        EXPECT_TRUE(file.ReadInt(s, "tabbed", number)); // but atoi skips it
        EXPECT_EQ(number, 7);
        // Set beforehand to prove that a failed read leaves the caller's variable untouched.
        value = "kept";
        EXPECT_FALSE(file.ReadString(s, "path", value)); // a "[" hides the line
        EXPECT_EQ(value, "kept");
        EXPECT_FALSE(file.ReadString(s, "noequals", value));
        flag = true;
        EXPECT_TRUE(file.ReadBool(s, "yes", flag)); // found past the next section
        EXPECT_FALSE(flag);                         // only "1" is true
        EXPECT_TRUE(file.ReadInt(s, "neg", number));
        EXPECT_EQ(number, -12);
        EXPECT_TRUE(file.ReadBool(s, "spaced", flag));
        EXPECT_TRUE(flag);
        number = 5;
        EXPECT_FALSE(file.ReadInt("nosuchsection", "sound", number));
        EXPECT_FALSE(file.ReadInt(s, "missing", number));
        EXPECT_EQ(number, 5);
        // Case matters.
        EXPECT_FALSE(file.ReadInt(s, "SOUND", number));
        EXPECT_FALSE(file.ReadInt("REVEROVAZODEVIZI", "sound", number));
        file.Close();
    }
}

TEST_F(IniFileTest, ListSplits) {
    // Each comma hands one number to the next field from the left, and the remaining text goes to
    // the last field, read up to its first non-digit. So "1,2,3" as a rectangle gives left 1, top
    // 2, right 0 and bottom 3, and as a size gives 1 and 2. Colour parts keep their low byte: 256
    // becomes 0 and -1 becomes 255.
    struct Case {
        const char* text;
        COLORREF colour;
        RECT rect;
        int first, second;
    } cases[] = {
        {"255", RGB(0, 0, 255), {0, 0, 0, 255}, 0, 255},
        {"255,0", RGB(255, 0, 0), {255, 0, 0, 0}, 255, 0},
        {"1,2,3", RGB(1, 2, 3), {1, 2, 0, 3}, 1, 2},
        {"1,2,3,4", RGB(1, 2, 3), {1, 2, 3, 4}, 1, 2},
        {"10, 20 ,x30,40", RGB(10, 20, 0), {10, 20, 0, 40}, 10, 20},
        {"256,257,-1", RGB(0, 1, 255), {256, 257, 0, -1}, 256, 257},
        {"", 0, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        CIniFile& file = Open(std::string("[chess]\r\nv=") + c.text + "\r\n");
        // No row expects 12345, nor 9 below, so a reader that returned true without storing
        // anything would be noticed.
        COLORREF colour = 12345;
        ASSERT_TRUE(file.ReadColor("chess", "v", colour));
        EXPECT_EQ(colour, c.colour) << c.text;
        RECT rect{9, 9, 9, 9};
        ASSERT_TRUE(file.ReadRect("chess", "v", rect));
        EXPECT_EQ(rect.left, c.rect.left) << c.text;
        EXPECT_EQ(rect.top, c.rect.top) << c.text;
        EXPECT_EQ(rect.right, c.rect.right) << c.text;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.text;
        int a = 9, b = 9;
        ASSERT_TRUE(file.ReadSize("chess", "v", a, b));
        EXPECT_EQ(a, c.first) << c.text;
        EXPECT_EQ(b, c.second) << c.text;
        file.Close();
    }
}

TEST_F(IniFileTest, ClosedFileReadsAndWritesNothing) {
    CIniFile file;
    int number = 3;
    EXPECT_FALSE(file.ReadInt("s", "k", number));
    EXPECT_FALSE(file.WriteInt("k", 1));
    EXPECT_FALSE(file.FindSection("s"));
    file.SetFolder(m_folder.WindowsPath());
    file.SetFileName("absent");
    EXPECT_FALSE(file.OpenRead());
    EXPECT_FALSE(file.ReadInt("s", "k", number));
    EXPECT_EQ(number, 3);
    // A file being written is not read.
    ASSERT_TRUE(file.OpenWrite());
    EXPECT_FALSE(file.ReadInt("s", "k", number));
}

TEST(IniFileText, TrimAndAtoi) {
    EXPECT_EQ(CIniFile::Trim("  a b  "), "a b");
    EXPECT_EQ(CIniFile::Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(CIniFile::Trim("   "), "");
    EXPECT_EQ(CIniFile::Atoi(" +12x"), 12);
    EXPECT_EQ(CIniFile::Atoi("x12"), 0);
    EXPECT_EQ(CIniFile::Atoi("-"), 0);
    // Numbers too large for an int stop at its limits instead of wrapping round.
    EXPECT_EQ(CIniFile::Atoi("99999999999999999999"), 2147483647);
    EXPECT_EQ(CIniFile::Atoi("-99999999999999999999"), -2147483647 - 1);
}

} // namespace
