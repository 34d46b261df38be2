/*
 * Tests the helpers of CBaseTool (registry path, ini numbers, folder creation), the action skin
 * that is loaded from ini values, and the person directory. The fixture gives each of its tests a
 * temporary folder that also holds the registry file. The directory test stands outside the
 * fixture and works on the process-wide player manager, so it releases that manager at its start
 * and again at its end.
 */
#include "app/BaseTool.h"
#include "app/ActionSkin.h"

#include "model/PlayerManager.h"
#include "model/SingletonGameParas.h"
#include "platform/testing/RecordingMessageBoxes.h"

#include "platform/base/Path.h"
#include "platform/files/Module.h"
#include "platform/files/Registry.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class BaseToolTest : public ::testing::Test {
protected:
    // Must come before any registry call of the test, so that keys and values land in the
    // temporary folder's file and do not carry over to the next test.
    void SetUp() override { SetRegistryFile(m_folder.Path() + "/registry"); }
    void TearDown() override { SetRegistryFile(""); }

    // Takes raw bytes and an explicit size, so that a test can store a value without its
    // terminating zero.
    void SetAppPath(const void* bytes, DWORD size) {
        HKEY key = nullptr;
        // Opens the key when it already exists, so a second call overwrites the earlier value.
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", 0, nullptr, 0, KEY_WRITE,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(key, "AppPath", 0, REG_SZ, static_cast<const BYTE*>(bytes), size);
        RegCloseKey(key);
    }
    TemporaryFolder m_folder;
};

TEST_F(BaseToolTest, AppPathIsReadBoundedAndTerminated) {
    char buffer[255];
    // Filled with a visible character, so the zero expected below can only have been written by
    // ReadAppPath.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_FALSE(CBaseTool::ReadAppPath(buffer, sizeof buffer)); // key made, value missing
    EXPECT_EQ(buffer[0], '\0');
    HKEY key = nullptr;
    // The test has not created the key itself: that it opens shows that ReadAppPath made it.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // Eight bytes: three for "C:\", four for the two GBK characters and one for the terminating
    // zero.
    SetAppPath("C:\\大厅", 8);
    ASSERT_TRUE(CBaseTool::ReadAppPath(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "C:\\大厅");

    // Longer than the buffer and without a terminator.
    const std::string longValue(400, 'a');
    SetAppPath(longValue.data(), static_cast<DWORD>(longValue.size()));
    std::memset(buffer, 'X', sizeof buffer);
    ASSERT_TRUE(CBaseTool::ReadAppPath(buffer, sizeof buffer));
    // Of the 400 bytes, 254 are kept and the last byte of the 255-byte buffer holds the zero.
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
}

TEST_F(BaseToolTest, IniNumbers) {
    m_folder.Write("c.ini", "[actionboard]\n"
                            "pair=400,300\n"
                            "lone=250\n"
                            "three=1,2,3\n"
                            "long=123456789,2,3,4\n"
                            "longint=1234567890\n"
                            "rect4=12345,12345,12345,12345\n");
    const std::string file = m_folder.WindowsPath() + "c.ini";
    // None of the results expected below is 7, so an output left unwritten would be noticed.
    int a = 7, b = 7, c = 7, d = 7;
    EXPECT_TRUE(CBaseTool::ReadIniIntPair("actionboard", "pair", a, b, file.c_str()));
    EXPECT_EQ(a, 400);
    EXPECT_EQ(b, 300);
    CBaseTool::ReadIniIntPair("actionboard", "lone", a, b, file.c_str());
    // The last number goes to the last output, and an output without a number of its own becomes
    // 0. So "250" gives 0 and 250, and "1,2,3" read into four gives 1, 2, 0, 3.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 250);
    CBaseTool::ReadIniInts4("actionboard", "three", a, b, c, d, file.c_str());
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 2, 0, 3}));
    // The pair's buffer holds 10 characters: "123456789," is what is parsed.
    CBaseTool::ReadIniIntPair("actionboard", "long", a, b, file.c_str());
    EXPECT_EQ(a, 123456789);
    // After the cut nothing follows the comma, so the last output is 0 and the 2 is never seen.
    EXPECT_EQ(b, 0);
    CBaseTool::ReadIniInt("actionboard", "longint", a, file.c_str()); // 8 characters
    EXPECT_EQ(a, 12345678);
    // 23 characters: "12345,12345,12345,12345" fits exactly.
    CBaseTool::ReadIniInts4("actionboard", "rect4", a, b, c, d, file.c_str());
    EXPECT_EQ(d, 12345);
    // A missing key still gives TRUE and sets the outputs to zero, replacing the 12345s of the
    // read before; the result cannot be used to tell whether a key exists.
    EXPECT_TRUE(CBaseTool::ReadIniInts4("actionboard", "missing", a, b, c, d, file.c_str()));
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(BaseToolTest, CreateDirectoryPath) {
    const std::string base = m_folder.WindowsPath();
    const std::string path = base + "VorShow\\深\\x\\";
    EXPECT_TRUE(CBaseTool::CreateDirectoryPath(path.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(PosixPathFromWindows(path)));
    // FALSE here means that nothing was left to create, so a caller must not take it for a missing
    // folder.
    EXPECT_FALSE(CBaseTool::CreateDirectoryPath(path.c_str())); // already there
    // Without a closing backslash the last part is created as a folder too, not taken for a file
    // name.
    EXPECT_TRUE(CBaseTool::CreateDirectoryPath((base + "a\\b").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() + "/a/b"));
    // The last folder's name ends in a GBK character whose trail byte is 0x5C: it is created too.
    const std::string trail = base + "a\\\x8B\x5C";
    // 0x5C is also the code of the backslash: a scan that ignored lead bytes would split the
    // character and leave a name of the single byte 0x8B.
    EXPECT_TRUE(CBaseTool::CreateDirectoryPath(trail.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(PosixPathFromWindows(trail)));
    // A path without any separator is refused, and nothing may appear in the working directory.
    EXPECT_FALSE(CBaseTool::CreateDirectoryPath("nobackslash"));
    EXPECT_FALSE(std::filesystem::exists("nobackslash"));
}

TEST_F(BaseToolTest, ActionSkinFromItsFolder) {
    std::filesystem::create_directories(m_folder.Path() + "/bin/actionskin");
    m_folder.Write("bin/actionskin/config.ini", "[actionboard]\r\n"
                                                "topbtninterval=62\r\n"
                                                "topbtnsize=60,22\r\n"
                                                "topbtnoffset=4,3\r\n"
                                                "pricetiprect=10,20,100,18\r\n"
                                                "closebtnrect=200,150,240,170\r\n");
    // Has to be set before LoadSkin, which looks for the actionskin folder beside the module file:
    // bin\junqi leads to bin\actionskin.
    SetModuleFilePath(m_folder.WindowsPath() + "bin\\junqi");
    CActionSkin skin;
    skin.LoadSkin();
    SetModuleFilePath("");
    EXPECT_EQ(skin.m_nTabInterval, 62);
    EXPECT_EQ(skin.m_nTabWidth, 60);
    EXPECT_EQ(skin.m_nTabHeight, 22);
    EXPECT_EQ(skin.m_nTabOffsetX, 4);
    EXPECT_EQ(skin.m_nTabOffsetY, 3);
    EXPECT_EQ(skin.m_nBottomBandHeight, 0); // absent: zero
    // The four numbers are taken as left, top, right and bottom as they stand: the third, 100, is
    // the right edge itself and is not added to the left edge of 10.
    EXPECT_EQ(skin.m_rcPriceTip.right, 100);
    EXPECT_EQ(skin.m_rcCloseButton.bottom, 170);
    EXPECT_EQ(skin.m_hTopButtons, nullptr); // no bitmap files here
    EXPECT_EQ(skin.m_strDefaultPreview,
              m_folder.WindowsPath() + "bin\\actionskin\\defaultPreview.gif");
}

// Adds a person to the registry, or refills the one with the same id, and returns the registry's
// own record rather than the local one. The reference holds only until that record is removed or
// the registry is released.
PlayerRecord& Registered(std::uint32_t id, std::int16_t status, std::int16_t seat,
                         const char* username) {
    PlayerRecord record;
    InitPersonRecord(record);
    record.id = id;
    record.status = status;
    record.seatno = seat;
    CopyName(record.username, username, std::strlen(username));
    CSingletonGameParas::getPlayerManager()->AddPerson(record);
    return *CSingletonGameParas::getPlayerManager()->FindById(id);
}

TEST(PersonDirectory, LooksEveryPersonUpInTheRegistry) {
    // Drops whatever people earlier tests left in the shared registry.
    CSingletonGameParas::releasePlayerManager();
    CRecordingMessageBoxes boxes;
    CBaseTool directory;
    // Asking for the own id before setMySelf gives 0 and raises one message box, so the recorder
    // has to be in place by now.
    EXPECT_EQ(directory.GetMySelfId(), 0u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "动作管理器没有调用setMySelf!");
    EXPECT_EQ(directory.GetMySelf(), nullptr);

    PlayerRecord& me = Registered(30, 4, 0, "me");
    Registered(10, 4, 1, "left");
    Registered(20, 5, -1, "watcher");
    directory.setMySelf(nullptr); // ignored
    directory.AddPerson(nullptr);
    directory.setMySelf(&me);
    directory.AddPerson(CSingletonGameParas::getPlayerManager()->FindById(20));
    directory.AddPerson(CSingletonGameParas::getPlayerManager()->FindById(10));
    Registered(40, 5, -1, "late"); // arrives after the directory was filled: stays out
    EXPECT_EQ(directory.GetMySelfId(), 30u);
    // Still the one box from before: once setMySelf has been given a record, asking raises no
    // more.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(directory.GetMySelf(), &me);
    EXPECT_FALSE(directory.HasPerson(40));
    std::vector<std::uint32_t> walked;
    for (const PlayerRecord* person : directory.Persons())
        walked.push_back(person->id);
    // Added in the order 30, 20, 10 but walked by ascending id; 40 is registered yet was never
    // added, so it does not show up.
    EXPECT_EQ(walked, (std::vector<std::uint32_t>{10, 20, 30}));

    // A refill in place is seen; a watcher who goes is found no more.
    Registered(30, 4, 0, "renamed");
    EXPECT_STREQ(directory.FindPerson(30)->username, "renamed");
    CSingletonGameParas::getPlayerManager()->RemoveWatcher(20);
    EXPECT_FALSE(directory.HasPerson(20));
    EXPECT_EQ(directory.FindPerson(20), nullptr);

    // The registry released (the board pane's teardown) and made afresh: nobody is found, no
    // lookup reaches a freed record; people registered again are found again.
    CSingletonGameParas::releasePlayerManager();
    // From here on `me` refers to a freed record and must not be touched; the directory has to
    // answer without it.
    EXPECT_EQ(directory.GetMySelf(), nullptr);
    EXPECT_TRUE(directory.Persons().empty());
    PlayerRecord& back = Registered(30, 4, 0, "back");
    // Found again without another setMySelf or AddPerson: the directory goes by the id it was
    // given and looks up the new record.
    EXPECT_EQ(directory.GetMySelf(), &back);
    EXPECT_EQ(directory.GetMySelfId(), 30u);
    CSingletonGameParas::releasePlayerManager();
}

} // namespace
