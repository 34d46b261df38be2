/*
 * Checks how the game's options travel between global variables and chnGame.ini in the
 * executable's folder. The fixture resets the globals and points the module path into a temporary
 * folder before each test, and undoes both afterwards. A test either sets the globals, saves them
 * and compares the file, or writes a file by hand and loads it over known values. What a load
 * leaves alone matters as much as what it fills in: numbers without a key keep their values, while
 * an empty manual folder gets a default.
 */
#include "app/GameOptions.h"

#include "model/ResumeManager.h"
#include "platform/base/Path.h"
#include "platform/files/Module.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/testing/RecordingMessageBoxes.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

class GameOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameOptions();
        // The path ends in the executable's own name, so its folder is bin and the folder above is
        // the temporary one, from which the default picture library is derived.
        SetModuleFilePath(m_folder.WindowsPath() + "bin\\junqi");
        std::filesystem::create_directory(m_folder.Path() + "/bin");
    }
    void TearDown() override {
        SetModuleFilePath("");
        ResetGameOptions();
    }
    std::string Options() const { return m_folder.Read("bin/chnGame.ini"); }
    void WriteOptions(const std::string& bytes) const { m_folder.Write("bin/chnGame.ini", bytes); }

    TemporaryFolder m_folder;
};

TEST_F(GameOptionsTest, WrittenByteForByte) {
    SoundOn = 0;
    ShowOnTop = 1;
    SaveType = 3;
    ManualPath = "D:\\棋谱\\";
    PictureDllPath = "D:\\hall\\room\\headpics";
    EXPECT_TRUE(SaveGameOptions());
    // One comparison of the whole text fixes the order of the keys, the CRLF line ends and the
    // manual folder's closing backslash.
    EXPECT_EQ(Options(), "[reverovazodevizi]\r\n"
                         "sound=0\r\n"
                         "showontop=1\r\n"
                         "savetype=3\r\n"
                         "manualpath=D:\\棋谱\\\r\n"
                         "dllfilename=D:\\hall\\room\\headpics\r\n");

    // Cleared so that the values checked below have to come from the file.
    ResetGameOptions();
    EXPECT_TRUE(LoadGameOptions());
    EXPECT_EQ(SoundOn, 0);
    EXPECT_EQ(ShowOnTop, 1);
    EXPECT_EQ(SaveType, 3);
    EXPECT_EQ(ManualPath, "D:\\棋谱\\");
    EXPECT_EQ(PictureDllPath, "D:\\hall\\room\\headpics");
}

TEST_F(GameOptionsTest, MissingFileKeepsValuesAndGivesTheDefaultFolder) {
    // Created before the load so that it catches the debug text, whose last line is the manual
    // folder.
    CRecordingDebugOutput output;
    SoundOn = 0;
    SaveType = 2;
    EXPECT_TRUE(LoadGameOptions());
    EXPECT_EQ(SoundOn, 0);
    EXPECT_EQ(SaveType, 2);
    EXPECT_EQ(ManualPath, m_folder.WindowsPath() + "bin\\经典布局\\");
    EXPECT_EQ(PictureDllPath, ""); // only an opened file fills in the library path
    ASSERT_FALSE(output.Lines().empty());
    EXPECT_EQ(output.Lines().back(), ManualPath);
}

TEST_F(GameOptionsTest, MissingKeysAndBadValues) {
    // The lines end in LF alone, unlike those SaveGameOptions writes, and are still read.
    WriteOptions("[reverovazodevizi]\nsavetype=many\n");
    SoundOn = 0;
    ShowOnTop = 1;
    EXPECT_TRUE(LoadGameOptions());
    EXPECT_EQ(SoundOn, 0);
    EXPECT_EQ(ShowOnTop, 1);
    EXPECT_EQ(SaveType, 0); // atoi of a word
    EXPECT_EQ(ManualPath, m_folder.WindowsPath() + "bin\\经典布局\\");
    // The folder above the executable's, then the hall's picture library.
    EXPECT_EQ(PictureDllPath, m_folder.WindowsPath() + "room\\headpics");

    ResetGameOptions();
    WriteOptions("[reverovazodevizi]\nsavetype=70000\nsound = 1\nshowontop=yes\n");
    EXPECT_TRUE(LoadGameOptions());
    // 70000 - 65536 = 4464.
    EXPECT_EQ(SaveType, static_cast<std::int16_t>(70000)); // cut to 16 bits
    EXPECT_EQ(SoundOn, 1);
    EXPECT_EQ(ShowOnTop, 0);
}

TEST_F(GameOptionsTest, LongExecutablePathsAreNotCut) {
    std::string windows = m_folder.WindowsPath();
    // Grows the path to at least 320 bytes, past the 260 of MAX_PATH, so a fixed buffer of that
    // size would cut it.
    while (windows.size() < 320)
        windows += "长路径文件夹名字\\";
    std::filesystem::create_directories(PosixPathFromWindows(windows));
    SetModuleFilePath(windows + "junqi");
    ManualPath = "x\\";
    EXPECT_TRUE(SaveGameOptions());
    ManualPath.clear();
    EXPECT_TRUE(LoadGameOptions());
    EXPECT_EQ(ManualPath, "x\\");
    // The search starts before the closing backslash and so finds the one in front of the last
    // folder: "C:\a\b\" has 7 characters, the search from index 5 stops at 4, and "C:\a\" remains.
    const std::string parent = windows.substr(0, windows.rfind('\\', windows.size() - 2) + 1);
    EXPECT_EQ(PictureDllPath, parent + "room\\headpics");
}

TEST_F(GameOptionsTest, FolderAboveEndingInATrailByte5C) {
    // "\x8B\x5C" is one GBK character: the folder above the executable's still gets its separator.
    const std::string above = m_folder.WindowsPath() + "hall\x8B\x5C";
    std::filesystem::create_directories(PosixPathFromWindows(above + "\\bin"));
    SetModuleFilePath(above + "\\bin\\junqi");
    std::ofstream(PosixPathFromWindows(above + "\\bin\\chnGame.ini")) << "[reverovazodevizi]\n";
    EXPECT_TRUE(LoadGameOptions());
    EXPECT_EQ(PictureDllPath, above + "\\room\\headpics");
    EXPECT_EQ(ManualPath, above + "\\bin\\经典布局\\");
}

TEST_F(GameOptionsTest, ReadBackAfterAnUnwritableFile) {
    // A folder in the place of the file: nothing is written, nothing is shown, true anyway; and
    // the folder is no options file to read either, so the options keep their values.
    CRecordingMessageBoxes boxes;
    std::filesystem::create_directory(m_folder.Path() + "/bin/chnGame.ini");
    SoundOn = 0;
    SaveType = 2;
    EXPECT_TRUE(SaveGameOptions());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() + "/bin/chnGame.ini"));
    EXPECT_TRUE(LoadGameOptions());
    EXPECT_EQ(SoundOn, 0);
    EXPECT_EQ(SaveType, 2);
    EXPECT_EQ(PictureDllPath, ""); // only an opened file fills in the library path
    EXPECT_TRUE(boxes.Boxes().empty());
}

} // namespace
