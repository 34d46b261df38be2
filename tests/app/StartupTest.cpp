/*
 * Covers the program's start from the arguments to the exit code. The first tests turn arguments
 * into one command line and that line into a start mode. StartupTest sends the registry, the data
 * folder and the module path into a temporary folder and checks what registration writes and
 * removes. StartModeTest builds on it with a headless window clock and bus, and runs InitInstance
 * and ExitInstance with hooks in place of the display, the bus connection and the file opening.
 */
#include "app/CommandLine.h"
#include "app/ExeModule.h"
#include "app/Registration.h"
#include "app/StartGameIds.h"
#include "app/StartGameServer.h"
#include "app/TavironApp.h"
#include "platform/base/Path.h"
#include "platform/bus/HeadlessBus.h"
#include "platform/files/Module.h"
#include "platform/files/NamedMutex.h"
#include "platform/files/Registry.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/MessageLoop.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// A registration switch may follow other words but must end the line, so "/RegServer /x" and the
// quoted path ending in -RegServer" do not count. The embedding switches count only at the front,
// after blanks at most, which makes "x -Embedding" a start by hand. With both kinds present,
// registration wins. Upper and lower case are the same.
TEST(CommandLine, SwitchesCountOnlyWhereTheStartUpLooksForThem) {
    const struct {
        const char* line;
        StartMode mode;
    } cases[] = {
        {"-RegServer", StartMode::RegServer},
        {"/RegServer", StartMode::RegServer},
        {"-regserver", StartMode::RegServer},
        {"x -y /RegServer", StartMode::RegServer},
        {"/RegServer /x", StartMode::ByHand}, // the switch must end the line
        {"-UnregServer", StartMode::UnregServer},
        {"/unregserver", StartMode::UnregServer},
        {"-RegServerX", StartMode::ByHand},
        {"-Embedding", StartMode::Embedding},
        {"  /embedding", StartMode::Embedding},
        {"-Automation", StartMode::Embedding},
        {"-Embedding -RegServer", StartMode::RegServer},
        {"x -Embedding", StartMode::ByHand},
        {"", StartMode::ByHand},
        {"\"\\tmp\\game.jqr\"", StartMode::ByHand},
        {"\"\\tmp\\-RegServer\"", StartMode::ByHand},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.line);
        EXPECT_EQ(ParseStartMode(entry.line), entry.mode);
    }
}

// A u8 literal consists of char8_t and does not convert to const char*. The cast keeps its UTF-8
// bytes as they are.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(CommandLine, ArgumentsBecomeOneGbkTextAndAFileItsQuotedPath) {
    // The program's arguments are UTF-8, the command line GBK.
    const std::string utf8Name = Utf8(u8"局面 1.jqr");
    TemporaryFolder folder;
    // The file has to exist: an argument that names a real file becomes a full quoted path, while
    // the missing one further down is passed on as plain text.
    folder.Write(utf8Name, "x");
    const std::string file = folder.Path() + "/" + utf8Name;
    // The current folder belongs to the whole process. It is changed for the one call with a
    // relative name and put back before the first check.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const char* const relative[] = {"junqi", utf8Name.c_str()};
    const std::string fromRelative = CommandLineFromArguments(2, relative);
    std::filesystem::current_path(previous);

    // The expected text holds the name in GBK, while the file on disk was created under its UTF-8
    // name.
    const std::string expected = "\"" + folder.WindowsPath() + "局面 1.jqr\"";
    const char* const withFile[] = {"junqi", file.c_str()};
    EXPECT_EQ(CommandLineFromArguments(2, withFile), expected);
    EXPECT_EQ(fromRelative, expected);
    EXPECT_EQ(ParseStartMode(CommandLineFromArguments(2, withFile)), StartMode::ByHand);

    const char* const switches[] = {"junqi", "/RegServer", "-x"};
    // The program name in front is dropped, and the remaining arguments are joined by single
    // blanks without quotes.
    EXPECT_EQ(CommandLineFromArguments(3, switches), "/RegServer -x");
    const std::string missing = Utf8(u8"/no/such/局面.jqr");
    const char* const named[] = {"junqi", missing.c_str()};
    // No such file, so the slashes stay and no quotes are added; just the encoding changes.
    EXPECT_EQ(CommandLineFromArguments(2, named), "/no/such/局面.jqr"); // GBK bytes
    // A count of 1 means the program name alone, which gives an empty line and so a start by hand.
    EXPECT_EQ(ParseStartMode(CommandLineFromArguments(1, switches)), StartMode::ByHand);
}

TEST(CommandLine, StartupFilePathLosesQuotesAndKeepsTheRoot) {
    struct Case {
        const char* commandLine;
        const char* path;
    };
    // The backslash in front must survive, since without it an absolute path would turn into a
    // relative one. An empty line and a lone quote both give an empty path.
    const Case cases[] = {
        {"\"\\home\\u\\game.jqr\"", "\\home\\u\\game.jqr"}, // quoted, absolute
        {"\\home\\u\\mine.jqrd", "\\home\\u\\mine.jqrd"},   // plain, absolute
        {"mine.jqrd", "mine.jqrd"},                         // relative
        {"\"mine.jqrd\"", "mine.jqrd"},                     // quoted, relative
        {"\\home\\u\\mine1", "\\home\\u\\mine"},            // a trailing digit goes
        {"\\home\\棋", "\\home\\\xC6"},                     // so does a trailing byte
        {"", ""},
        {"\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupFilePath(c.commandLine), c.path) << c.commandLine;
}

// The result points just behind the first separator found, whichever of the set it is, and is null
// when the text has none.
TEST(CommandLine, FindOneOfStepsOverTwoByteCharacters) {
    EXPECT_STREQ(FindOneOf("ab-cd", "-/"), "cd");
    EXPECT_STREQ(FindOneOf("ab/c-d", "-/"), "c-d");
    EXPECT_EQ(FindOneOf("abc", "-/"), nullptr);
    // 0x81 0x2D: a lead byte followed by a byte the walk must not read as a separator.
    const char text[] = {'\x81', '-', 'x', '-', 'y', 0};
    // The pair 0x81 0x2D is stepped over as one character, so the second dash is the first
    // separator. A walk byte by byte would have returned "x-y".
    EXPECT_STREQ(FindOneOf(text, "-/"), "y");
}

// ---- the start-up's writes, in a temporary registry and data folder

class StartupTest : public ::testing::Test {
protected:
    // The registry, the data folder and the runtime folder must be redirected before any test
    // writes, or the start-up would change the settings of the user running the tests. The blank
    // in "my games" makes it visible where the program path is quoted.
    void SetUp() override {
        SetRegistryFile(m_folder.Path() + "/registry");
        setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
        std::filesystem::create_directories(m_folder.Path() + "/my games/bin");
        SetModuleFilePath(m_folder.WindowsPath() + "my games\\bin\\junqi");
    }
    void TearDown() override {
        // Goes first, because a test's hook may refer to that test's local variables, which no
        // longer exist at this point.
        SetRegistryAccessHook(nullptr);
        SetModuleFilePath("");
        SetRegistryFile("");
        ExeModule().Term();
        // StartModeTest installs a bus that is a member of the fixture, so the global pointer has
        // to be cleared before that member is destroyed.
        InstallSessionBus(nullptr);
    }
    // Reads one string value, or the key's default value when no name is given. A missing key and
    // a missing value come back as two different texts, so a test can check either with a plain
    // comparison.
    static std::string Text(HKEY root, const std::string& key, const char* name = nullptr) {
        HKEY opened = nullptr;
        if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
            return "<no key>";
        }
        // Large enough for the long path test, whose two folder names alone take 240 characters.
        char buffer[600] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        const LSTATUS status =
            RegQueryValueEx(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        // Closed before the status is looked at, so that the early return does not leave the key
        // open.
        RegCloseKey(opened);
        if (status != ERROR_SUCCESS) {
            return "<no value>";
        }
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(size, std::strlen(buffer) + 1); // the NUL is counted
        return buffer;
    }
    // Paths are relative to the folder that XDG_DATA_HOME names in SetUp.
    bool DataFileExists(const std::string& relative) const {
        return std::filesystem::exists(m_folder.Path() + "/data/" + relative);
    }
    std::string Module() const { return m_folder.WindowsPath() + "my games\\bin\\junqi"; }

    TemporaryFolder m_folder;
};

TEST_F(StartupTest, TheProgramValuesAndFileTypeKeysAreWrittenInOrder) {
    std::vector<std::string> written;
    // The hook is asked before each registry operation and its result decides whether the
    // operation goes ahead. This one lets everything through and notes the writes in their order.
    SetRegistryAccessHook(
        [&written](RegistryOperation operation, const std::string& key, const std::string& name) {
            if (operation == RegistryOperation::SetValue) {
                // An empty name means the key's default value, which is noted as the key alone.
                written.push_back(key + (name.empty() ? "" : " " + name));
            }
            return ERROR_SUCCESS;
        });
    WriteProgramValues();
    WriteFileTypeKeys();
    const std::vector<std::string> expected = {
        "HKEY_LOCAL_MACHINE\\SoftWare\\Pelmora\\Kestrin.StartGame MajorVersion",
        "HKEY_LOCAL_MACHINE\\SoftWare\\Pelmora\\Kestrin.StartGame MinorVersion",
        "HKEY_LOCAL_MACHINE\\SoftWare\\Pelmora\\Kestrin.StartGame GamePath",
        "HKEY_CLASSES_ROOT\\Kestrin.StartGame.1\\DefaultIcon",
        "HKEY_CLASSES_ROOT\\Kestrin.StartGame.1\\Shell\\Open\\Command",
        "HKEY_CLASSES_ROOT\\Kestrin1.StartGame.1\\DefaultIcon",
        "HKEY_CLASSES_ROOT\\Kestrin1.StartGame.1\\Shell\\Open\\Command",
        "HKEY_CLASSES_ROOT\\.jqr",
        "HKEY_CLASSES_ROOT\\.jqrd",
    };
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora\\Kestrin.StartGame", "GamePath"),
              Module());
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame.1\\DefaultIcon"), Module() + ",0");
    // The number behind the comma selects the icon within the program: 0 for record files, 1 for
    // the second file type.
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin1.StartGame.1\\DefaultIcon"), Module() + ",1");
    // The shell puts the file's path in place of %1; the quotes keep a path with blanks together
    // as one argument.
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin1.StartGame.1\\Shell\\Open\\Command"),
              Module() + " \"%1\"");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ".jqr"), "Kestrin.StartGame.1");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ".jqrd"), "Kestrin1.StartGame.1");
}

TEST_F(StartupTest, TheWholeExecutablePathIsWrittenHoweverLong) {
    // Two levels, because one file name is usually limited to 255 bytes. Together they push the
    // path well past 240 characters, where a short fixed buffer would cut it off.
    const std::string deep =
        m_folder.Path() + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
    std::filesystem::create_directories(deep);
    SetModuleFilePath(WindowsPathFromPosix(deep) + "\\junqi");
    WriteProgramValues();
    WriteFileTypeKeys();
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora\\Kestrin.StartGame", "GamePath"),
              WindowsPathFromPosix(deep) + "\\junqi");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame.1\\Shell\\Open\\Command"),
              WindowsPathFromPosix(deep) + "\\junqi \"%1\"");
}

TEST_F(StartupTest, ARefusedFileTypeKeyStopsTheKeysAfterIt) {
    // The key can be refused at two stages, when it is made and when its value is written; both
    // must stop the sequence.
    for (const RegistryOperation refused :
         {RegistryOperation::CreateKey, RegistryOperation::SetValue}) {
        SCOPED_TRACE(static_cast<int>(refused));
        // Removes what the previous pass wrote, so that the keys found below come from this pass.
        std::remove((m_folder.Path() + "/registry").c_str());
        SetRegistryAccessHook([refused](RegistryOperation operation, const std::string& key,
                                        const std::string&) {
            const bool jqr = key == "HKEY_CLASSES_ROOT\\.jqr";
            // Refusing creation includes refusing to open, so that the key cannot be reached
            // through an open call either.
            const bool blocked = operation == refused || (refused == RegistryOperation::CreateKey &&
                                                          operation == RegistryOperation::OpenKey);
            return jqr && blocked ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
        });
        WriteFileTypeKeys();
        // Keys written before the refused one stay in place. Text also passes through the hook,
        // but it asks for other keys than .jqr and is let through.
        EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin1.StartGame.1\\Shell\\Open\\Command"),
                  Module() + " \"%1\"");
        // .jqrd is written after .jqr, so a missing key shows that the sequence ended at the
        // refusal.
        EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ".jqrd"), "<no key>");
    }
}

TEST_F(StartupTest, ClassRegistrationWritesKeysAndFilesAndUnregistrationRemovesThemOnly) {
    const std::string classKey = std::string("CLSID\\") + kStartGameClassId;
    // Besides the class keys this writes the program values, the file types and the desktop files,
    // which is why the checks after the removal find those still present.
    RegisterAtStart();
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame.1"), "StartGame Class");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame.1\\CLSID"), kStartGameClassId);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame\\CurVer"), "Kestrin.StartGame.1");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, classKey), "StartGame Class");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, classKey, "AppID"), kStartGameAppId);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, classKey + "\\LocalServer32"), Module());
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, classKey + "\\Programmable"), "");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, classKey + "\\TypeLib"), kStartGameTypeLibId);

    // The session bus starts the program from this file. Exec needs the POSIX form of the path,
    // quoted because of the blank, and -Embedding makes the started program run in the embedding
    // mode.
    const std::string service = m_folder.Read("data/dbus-1/services/Kestrin.StartGame.service");
    EXPECT_EQ(service, "[D-BUS Service]\nName=Kestrin.StartGame\nExec=\"" + m_folder.Path() +
                           "/my games/bin/junqi\" -Embedding\n");
    EXPECT_EQ(m_folder.Read("data/dbus-1/interfaces/Kestrin.IStartGame.xml"),
              StartGameInterfaceDocument());
    const std::string desktop = m_folder.Read("data/applications/Kestrin.StartGame.desktop");
    // NoDisplay keeps the entry out of the menus, while its MimeType line still ties the program
    // to its two file types.
    EXPECT_NE(desktop.find("\nNoDisplay=true\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nExec=\"" + m_folder.Path() + "/my games/bin/junqi\" %f\n"),
              std::string::npos);
    EXPECT_NE(
        desktop.find("\nMimeType=application/x-kestrin-record;application/x-kestrin-layout;\n"),
        std::string::npos);
    EXPECT_TRUE(DataFileExists("mime/packages/Kestrin.StartGame.xml"));

    // Removes the class and the two bus files. The test then checks both sides: what must be gone
    // and what must stay.
    UnregisterStartGameClass();
    // The versioned name stays as the record files' type, without its class.
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame.1"), "<no value>");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame.1\\CLSID"), "<no key>");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame.1\\DefaultIcon"), Module() + ",0");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Kestrin.StartGame"), "<no key>");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, classKey), "<no key>");
    HKEY clsid = nullptr;
    // The shared CLSID key holds the classes of other programs too, so just the one class below it
    // may be removed.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsid), ERROR_SUCCESS);
    RegCloseKey(clsid);
    EXPECT_FALSE(DataFileExists("dbus-1/services/Kestrin.StartGame.service"));
    EXPECT_FALSE(DataFileExists("dbus-1/interfaces/Kestrin.IStartGame.xml"));
    // What the same start wrote again stays: the program values, the file types, the desktop.
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora\\Kestrin.StartGame", "GamePath"),
              Module());
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ".jqrd"), "Kestrin1.StartGame.1");
    EXPECT_TRUE(DataFileExists("applications/Kestrin.StartGame.desktop"));
}

// ---- the start-up's modes

class StartModeTest : public StartupTest {
protected:
    // What one start did: the results of InitInstance and ExitInstance, and how often the two
    // counting hooks were called.
    struct Run {
        BOOL started = FALSE;
        int exitCode = 0;
        int filesOpened = 0;
        int optionsLoaded = 0;
    };

    // Runs one complete start and exit with a new application object, so a test can call it more
    // than once. The flags choose whether a display and a bus are there. The m_ members below are
    // written only when InitInstance succeeds, so after a failed start they still hold their
    // earlier values.
    Run Start(const std::string& commandLine, bool display = true, bool bus = true) {
        Run run;
        CTavironApp app;
        app.SetCommandLine(commandLine);
        StartupHooks hooks;
        hooks.openStartupFile = [&run](const std::string&) { ++run.filesOpened; };
        hooks.loadGameOptions = [&run] { ++run.optionsLoaded; };
        hooks.hasDisplay = [display] { return display; };
        // The bus is installed when the program asks for a connection, not before, so a mode that
        // needs no bus runs without one.
        hooks.connectBus = [this, bus] {
            if (bus) {
                InstallSessionBus(&m_bus);
            }
            return bus;
        };
        app.SetStartupHooks(hooks);
        run.started = app.InitInstance();
        if (run.started) {
            // Copied while the program is serving, because the name and the object are given up
            // again before Start returns.
            m_owned = m_bus.Owns(kStartGameBusName);
            m_exported = m_bus.IsExported(kStartGameFactoryPath);
            // An activation that is asked nothing ends after the idle time.
            m_harness.Advance(4999);
            m_quitEarly = IsQuitRequested();
            m_harness.Advance(1);
            m_quit = IsQuitRequested();
            RunMainLoop(); // takes the request back
        }
        // Runs after a failed or finished start as well, since it supplies the exit code and gives
        // back what the start had taken.
        run.exitCode = app.ExitInstance();
        return run;
    }

    HeadlessWindowHarness m_harness;
    HeadlessBus m_bus;
    bool m_owned = false;
    bool m_exported = false;
    bool m_quitEarly = false;
    bool m_quit = false;
};

TEST_F(StartModeTest, RegistrationSwitchesEndTheStartAfterTheirWork) {
    // Removing the class still leaves the file types written: the same start writes them and then
    // takes away the class registration.
    Run run = Start("-UnregServer");
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(DataFileExists("dbus-1/services/Kestrin.StartGame.service"));
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ".jqr"), "Kestrin.StartGame.1");

    run = Start("/RegServer");
    EXPECT_FALSE(run.started);
    EXPECT_TRUE(DataFileExists("dbus-1/services/Kestrin.StartGame.service"));
    // Both counters are zero or more, so a sum of 0 shows that neither hook was called.
    EXPECT_EQ(run.filesOpened + run.optionsLoaded, 0);
}

TEST_F(StartModeTest, AStartByHandWithoutAFileOnlyRegisters) {
    // Without a file there is nothing to show, so the missing display and bus must not turn this
    // start into a failure.
    const Run run = Start("", /*display=*/false, /*bus=*/false);
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.optionsLoaded, 1);
    EXPECT_EQ(run.filesOpened, 0);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ".jqr"), "Kestrin.StartGame.1");
    EXPECT_FALSE(NamedMutex::IsOwnedElsewhere("Kestrin")); // given back at the exit
}

TEST_F(StartModeTest, ASecondStartByHandEndsSilently) {
    // Holding the mutex here makes the test itself the first running program.
    auto first = NamedMutex::Acquire("Kestrin");
    ASSERT_NE(first, nullptr);
    const Run run = Start("\"\\tmp\\a.jqr\"");
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    // The second start must end before it loads options or opens its file, and without an error
    // code.
    EXPECT_EQ(run.optionsLoaded + run.filesOpened, 0);
    // With the mutex free again the same command line does open its file, which shows that the
    // mutex alone had stopped it.
    first.reset();
    EXPECT_EQ(Start("\"\\tmp\\a.jqr\"").filesOpened, 1);
}

TEST_F(StartModeTest, AFileWithoutADisplayEndsWithCodeOne) {
    testing::internal::CaptureStderr();
    const Run run = Start("\"\\tmp\\a.jqr\"", /*display=*/false);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.filesOpened, 0);
    // The user gets exactly one line on the error output.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
}

TEST_F(StartModeTest, AnActivationServesTheNameAndEndsWhenIdle) {
    // The hooks report a display and a bus by default, so this start gets as far as serving the
    // name.
    const Run run = Start("-Embedding");
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(m_owned);
    EXPECT_TRUE(m_exported);
    // The two quit flags together show that the program stayed for the whole idle time and then
    // ended by itself.
    EXPECT_FALSE(m_quitEarly);
    EXPECT_TRUE(m_quit);
    EXPECT_FALSE(m_bus.Owns(kStartGameBusName)); // released before the loop ended
    EXPECT_FALSE(m_bus.IsExported(kStartGameFactoryPath));
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(StartModeTest, AnActivationWithoutItsBusOrNameFails) {
    // The first case has no bus at all; in the second the bus is there but another program owns
    // the name. Each line is the text that the error message must contain.
    const struct {
        bool bus;
        bool taken;
        const char* line;
    } cases[] = {
        {false, false, "OLE Initialization Failed!"},
        {true, true, "Kestrin.StartGame"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.line);
        if (entry.taken) {
            // This is not undone within the test, so a case that needs the name to be free has to
            // come earlier in the table.
            m_bus.SetOwnedElsewhere(kStartGameBusName);
        }
        testing::internal::CaptureStderr();
        const Run run = Start("-Embedding", true, entry.bus);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(run.started);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(error.find(entry.line), std::string::npos) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
        // Takes the bus away again so that the next pass begins unconnected.
        InstallSessionBus(nullptr);
    }
}

} // namespace
