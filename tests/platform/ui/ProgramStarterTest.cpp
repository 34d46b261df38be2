/*
 * Follows a command line from its text to a running program. SplitCommandLine turns a quoted path
 * and the rest of the line into an argument vector of one or two UTF-8 strings; WinExec hands that
 * to the installed starter and turns failure into a code and a trace line. A recording starter
 * takes the calls while it is in scope, so the WinExec test launches nothing. CSpawnStarter is run
 * for real on a small script that writes down what it received.
 */
#include "platform/ui/ProgramStarter.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/testing/RecordingProgramStarter.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

constexpr int kWatchdogMs = 30000;

using Argv = std::vector<std::string>;

TEST(ProgramStarter, CommandLineBecomesProgramAndOneArgument) {
    // One blank after the closing quote separates the two parts and any further blank belongs to
    // the argument. So a line ending in that blank gives an empty argument, while a line ending at
    // the quote gives none.
    const struct {
        const char* line;
        bool taken;
        Argv argv;
    } cases[] = {
        {"\"C:\\Games\\VorFlashShow.exe\" /a#1#2#3#4#5#hi there#1",
         true,
         {"C:/Games/VorFlashShow.exe", "/a#1#2#3#4#5#hi there#1"}},
        {"\"/opt/hall\\VorFlashShow.exe\"", true, {"/opt/hall/VorFlashShow.exe"}},
        // Quotes, blanks and shell characters in the rest stay one argument, unchanged.
        {"\"p\" /x#\"q\" $(rm -rf ~) `id`;|&", true, {"p", "/x#\"q\" $(rm -rf ~) `id`;|&"}},
        {"\"p\"  two blanks", true, {"p", " two blanks"}},
        {"\"p\" ", true, {"p", ""}},
        // GBK in the rest and in the path becomes UTF-8.
        {"\"\\\xd3\xce\xcf\xb7\\a.exe\" \xc4\xe3\xba\xc3",
         true,
         {reinterpret_cast<const char*>(u8"/游戏/a.exe"), reinterpret_cast<const char*>(u8"你好")}},
        {"p.exe /x", false, {}},
        {"\"p.exe /x", false, {}},
        {"\"\" /x", false, {}},
        {"\"p\"/x", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto argv = SplitCommandLine(c.line);
        ASSERT_EQ(argv.has_value(), c.taken);
        if (argv) {
            EXPECT_EQ(*argv, c.argv);
        }
    }
    EXPECT_FALSE(SplitCommandLine(nullptr).has_value());
}

TEST(ProgramStarter, WinExecGoesToTheInstalledStarterAndTracesFailures) {
    CRecordingDebugOutput output;
    {
        CRecordingProgramStarter starter;
        // WinExec reports success with a value above 31, as on Windows.
        EXPECT_GT(WinExec("\"C:\\a.exe\" /x", 1), 31u);
        // The unquoted line is refused before it reaches the starter, so the starter's list stays
        // at one entry.
        EXPECT_EQ(WinExec("a.exe /x", 1), WINEXEC_FILE_NOT_FOUND);
        ASSERT_EQ(starter.Started().size(), 1u);
        EXPECT_EQ(starter.Started()[0], (Argv{"C:/a.exe", "/x"}));
    }
    EXPECT_EQ(output.Lines().size(), 1u);
    CRecordingProgramStarter refusing(false);
    EXPECT_EQ(WinExec("\"C:\\a.exe\" /x", 1), WINEXEC_FILE_NOT_FOUND);
    EXPECT_EQ(output.Lines().size(), 2u);
}

// The real starter runs the program directly (no shell reads the argument) and reaps it.
TEST(ProgramStarter, SpawnStarterRunsTheProgramWithoutAShellAndReapsIt) {
    TemporaryFolder folder;
    const std::string program = folder.Path() + "/show";
    // The script writes its argument count and its first argument, each ended by a NUL, to a file
    // beside itself, so a split or altered argument would show.
    folder.Write("show", "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$1\" >\"$(dirname \"$0\")/argv\"\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const std::string marker = folder.Path() + "/shell-ran";
    const std::string argument = "/f#1#2#3#4#5#$(touch " + marker + "); touch " + marker + "#1";
    CSpawnStarter starter;
    ASSERT_TRUE(starter.Start({program, argument}));
    ASSERT_TRUE(starter.WaitForChildren(kWatchdogMs)) << "the program did not end";
    // The explicit length 2 keeps the NUL after the "1", at which a plain C string would end.
    EXPECT_EQ(folder.Read("argv"), std::string("1\0", 2) + argument + std::string(1, '\0'));
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a shell read the argument";
    // Clearing errno first ties ECHILD to this waitpid: no child is left, so the starter has
    // already collected it.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    CRecordingDebugOutput output;
    EXPECT_FALSE(starter.Start({folder.Path() + "/missing", "x"}));
    EXPECT_EQ(output.Lines().size(), 1u);
    // The failed start left no child behind, so a wait of zero milliseconds succeeds at once.
    EXPECT_TRUE(starter.WaitForChildren(0));
}

} // namespace
