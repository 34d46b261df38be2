/*
 * Checks the program's own path, whether found or set, the folder taken from it, and the calls
 * that create folders and read or set attributes. The path set with SetModuleFilePath outlives the
 * test that sets it, so those tests reset it at their end.
 */
#include "platform/files/Module.h"
#include "platform/files/Directory.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ModulePath, RealProgramFileAsWindowsPath) {
    SetModuleFilePath("");
    const std::string path = GetModuleFilePath();
    std::string posix = path;
    for (char& c : posix)
        if (c == '\\')
            c = '/';
    EXPECT_TRUE(std::filesystem::equivalent(posix, "/proc/self/exe")) << path;
    EXPECT_EQ(GetModuleFolder(), path.substr(0, path.rfind('\\') + 1));
}

TEST(ModulePath, LongPathsAreNotCutAndBuffersAre) {
    // Longer than the 200 and 260 characters of fixed buffers.
    std::string longPath = "\\tmp\\";
    while (longPath.size() < 600)
        longPath += "深层文件夹\\";
    longPath += "junqi";
    SetModuleFilePath(longPath);
    EXPECT_EQ(GetModuleFilePath(), longPath);
    // The last five characters are "junqi"; without them the folder remains, with its closing
    // backslash.
    EXPECT_EQ(GetModuleFolder(), longPath.substr(0, longPath.size() - 5));
    char buffer[16];
    // A path that does not fit returns the buffer size, 16, and leaves 15 characters and a null.
    // One that fits returns its length without the null, 4 for "\a\b".
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), 16u);
    EXPECT_EQ(std::string(buffer), longPath.substr(0, 15));
    SetModuleFilePath("\\a\\b");
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer), "\\a\\b");
    SetModuleFilePath("");
}

TEST(ModulePath, FolderIsFoundPastGbkTrailBytes) {
    // "表" is B1 ED, "\" inside a name would only come from a trail byte 0x5C: "俓" is 81 5C.
    SetModuleFilePath("\\tmp\\\x81\x5Cname\\junqi");
    EXPECT_EQ(GetModuleFolder(), "\\tmp\\\x81\x5Cname\\");
    // The final 5C is the second byte of 81 5C, so the last separator is the one before the x. A
    // plain byte search would take the whole path for the folder.
    SetModuleFilePath("\\tmp\\x\x81\x5C");
    EXPECT_EQ(GetModuleFolder(), "\\tmp\\");
    SetModuleFilePath("");
}

TEST(Directory, CreateAndAttributes) {
    TemporaryFolder folder;
    const std::string base = folder.WindowsPath();
    const std::string sub = base + "新建";
    EXPECT_EQ(GetFileAttributes(sub.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
    // CreateDirectory makes one level only: the parent "a" does not exist, so "a\b" is refused.
    EXPECT_FALSE(CreateDirectory((base + "a\\b").c_str(), nullptr));
    EXPECT_EQ(GetFileAttributes(sub.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(PathIsDirectory((sub + "\\").c_str()));
    // The name on disk is UTF-8 (新建 is E6 96 B0 E5 BB BA).
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/\xE6\x96\xB0\xE5\xBB\xBA"));
    folder.Write("f", "x");
    EXPECT_EQ(GetFileAttributes((base + "f").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(PathIsDirectory((base + "f").c_str()));
    EXPECT_TRUE(SetFileAttributes((base + "f").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes((base + "f").c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetFileAttributes((base + "f").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes((base + "f").c_str()), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
