/*
 * Checks how the head picture list finds the hall through the registry, reads count.txt in its
 * room\headpics folder and makes an entry for each picture counted. The registry is a file in the
 * temporary folder and is named in SetUp, before a test records the hall's path in it. Recorded
 * message boxes tell a reported failure from a silent one. No icon files are written here, so the
 * lists are judged by their length.
 */
#include "app/HeadPicList.h"

#include "platform/base/Path.h"
#include "platform/files/Registry.h"
#include "platform/testing/RecordingMessageBoxes.h"

#include "HallRegistry.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

class HeadPicListTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFile(m_folder.Path() + "/registry"); }
    void TearDown() override { SetRegistryFile(""); }

    void MakeLibrary(const std::string& count) {
        std::filesystem::create_directories(m_folder.Path() + "/hall/room/headpics");
        m_folder.Write("hall/room/headpics/count.txt", count);
        SetHallAppPath(m_folder.WindowsPath() + "hall");
    }
    // The library in the GBK-named install folder hall, which the registry names as appPath.
    void MakeLibraryIn(const std::string& hall, const std::string& appPath) {
        const std::string library =
            PosixPathFromWindows(m_folder.WindowsPath() + hall) + "/room/headpics";
        std::filesystem::create_directories(library);
        std::ofstream(library + "/count.txt") << "2";
        SetHallAppPath(m_folder.WindowsPath() + appPath);
    }

    TemporaryFolder m_folder;
    CRecordingMessageBoxes m_boxes;
};

TEST_F(HeadPicListTest, NoHallShowsTheMessageEachTime) {
    CHeadPicList list;
    list.EnsureLoaded();
    list.EnsureLoaded();
    // A failed load is not remembered: the second call tries again and shows a second box.
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "没有游戏安装大厅，不能单独运行该程序");
    EXPECT_TRUE(list.m_icons.empty());
    EXPECT_TRUE(list.m_libraries.empty());
}

TEST_F(HeadPicListTest, MissingLibraryIsSilent) {
    SetHallAppPath(m_folder.WindowsPath() + "nohall\\");
    CHeadPicList list;
    EXPECT_FALSE(list.Load());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(list.m_libraries.empty());
}

TEST_F(HeadPicListTest, CountNamesTheIcons) {
    // The results fit a number read from the first four characters: "123456" gives 1234, a word
    // gives 0, and the blank and line end around the 3 do no harm.
    const struct {
        const char* count;
        std::size_t icons;
    } cases[] = {{"12", 12}, {"0", 0}, {"abc", 0}, {"123456", 1234}, {" 3\r\n", 3}};
    for (const auto& c : cases) {
        MakeLibrary(c.count);
        CHeadPicList list;
        list.EnsureLoaded();
        EXPECT_EQ(list.m_icons.size(), c.icons) << c.count;
        // The library is held even when it counts no pictures.
        ASSERT_EQ(list.m_libraries.size(), 1u) << c.count;
        EXPECT_EQ(list.m_libraries[0], m_folder.WindowsPath() + "hall\\room\\headpics\\");
        list.EnsureLoaded(); // held: never loaded again
        EXPECT_EQ(list.m_icons.size(), c.icons);
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(HeadPicListTest, InstallFolderEndingInATrailByte5C) {
    // "\x8B\x5C" is one GBK character; its second byte is no separator, so one is still added.
    const std::string hall = "hall\x8B\x5C";
    // With and without a closing separator the result must be the same library path, although both
    // strings end in the byte 0x5C.
    for (const std::string& appPath : {hall, hall + "\\"}) {
        MakeLibraryIn(hall, appPath);
        CHeadPicList list;
        EXPECT_TRUE(list.Load()) << appPath;
        EXPECT_EQ(list.m_icons.size(), 2u) << appPath;
        ASSERT_EQ(list.m_libraries.size(), 1u) << appPath;
        EXPECT_EQ(list.m_libraries[0], m_folder.WindowsPath() + hall + "\\room\\headpics\\");
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

} // namespace
