/*
 * Checks how a web address travels from ShellExecute or CXdgOpener to a program named xdg-open.
 * The fixture puts a temporary folder first on PATH and can install a script there that records
 * its arguments; a test opens an address, waits for the child to end, then reads the record back.
 * The last test has no fixture: it puts a recording opener in place and checks which requests
 * ShellExecute passes on, what number it answers and when it writes a debug line. PATH belongs to
 * the whole process, so the fixture restores it after each test.
 */
#include "platform/ui/DesktopOpener.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/testing/RecordingDesktopOpener.h"
#include "platform/ui/ShellExecute.h"
#include "platform/window/Messages.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

constexpr int kWatchdogMs = 30000;

// Stands in for the desktop's xdg-open: writes its argument count and arguments, each ended by a
// NUL, into "argv" beside itself (renamed into place, so a reader never sees half of it).
constexpr const char* kRecordingOpener = R"(#!/bin/sh
here=$(dirname "$0")
{ printf '%s\0' "$#"; for argument in "$@"; do printf '%s\0' "$argument"; done; } >"$here/argv.part"
mv "$here/argv.part" "$here/argv"
)";

// ShellExecute answers with a status number dressed as a handle: above 32 means success, lower
// values are SE_ERR codes.
std::uintptr_t Number(HINSTANCE answer) {
    return reinterpret_cast<std::uintptr_t>(answer);
}

// A part is kept only when its NUL arrives, so bytes after the last NUL are dropped and empty
// input gives no parts. Empty arguments survive: "1", NUL, NUL gives "1" and "".
std::vector<std::string> SplitAtNuls(const std::string& bytes) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : bytes) {
        if (c == '\0') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

// A folder put first on PATH for the life of the fixture, optionally holding the recording
// xdg-open.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_bin.Path().empty());
        const char* path = std::getenv("PATH");
        // Copied into a string at once, because the setenv that follows may invalidate the pointer
        // getenv returned.
        m_savedPath = path ? path : "";
        ::setenv("PATH", (m_bin.Path() + ":" + m_savedPath).c_str(), 1);
    }
    // Also undoes the further PATH changes that single tests make, since it starts from the saved
    // value.
    void TearDown() override { ::setenv("PATH", m_savedPath.c_str(), 1); }

    void InstallOpener(const TemporaryFolder& folder, mode_t mode = 0755) {
        folder.Write("xdg-open", kRecordingOpener);
        // The mode decides whether the script counts as executable; 0644 makes a file that a PATH
        // search has to pass over.
        ASSERT_EQ(::chmod((folder.Path() + "/xdg-open").c_str(), mode), 0);
    }

    // The arguments the recording opener was started with, after every started opener ended.
    std::vector<std::string> ArgumentsSeen(CXdgOpener& opener, const TemporaryFolder& folder) {
        // The wait has to come before the read, as the script runs in its own process and may not
        // have written yet. EXPECT is used because ASSERT cannot return from a function that
        // yields a value.
        EXPECT_TRUE(opener.WaitForChildren(kWatchdogMs)) << "the opener did not end";
        std::vector<std::string> parts = SplitAtNuls(folder.Read("argv"));
        // Without this, the next case of a loop could read the previous record and pass although
        // its own opener never ran.
        std::filesystem::remove(folder.Path() + "/argv");
        return parts;
    }

    TemporaryFolder m_bin;
    std::string m_savedPath;
};

TEST_F(DesktopOpenerTest, AddressReachesTheOpenerAsOneArgumentAndTheChildIsReaped) {
    InstallOpener(m_bin);
    // This file appears only if a shell interprets one of the addresses below that contain a touch
    // command.
    const std::string marker = m_bin.Path() + "/shell-ran";
    // ASCII has the same bytes in GBK and UTF-8, so the first four rows must arrive unchanged; the
    // last one has Chinese characters and must arrive as UTF-8.
    const struct {
        std::string gbkAddress;
        std::string utf8Argument;
    } cases[] = {
        {"http://127.0.0.1:8000/adv?type=1&subtype=-1&roomid=3",
         "http://127.0.0.1:8000/adv?type=1&subtype=-1&roomid=3"},
        {"http://host/a page with spaces/", "http://host/a page with spaces/"},
        {"x; touch '" + marker + "'", "x; touch '" + marker + "'"},
        {"$(touch " + marker + ") `touch " + marker + "` \"quoted\"",
         "$(touch " + marker + ") `touch " + marker + "` \"quoted\""},
        {"http://host/广告?名=值", reinterpret_cast<const char*>(u8"http://host/广告?名=值")},
    };
    CXdgOpener opener;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gbkAddress);
        ASSERT_TRUE(opener.Open(c.gbkAddress));
        EXPECT_EQ(ArgumentsSeen(opener, m_bin), (std::vector<std::string>{"1", c.utf8Argument}));
    }
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a shell read the address";
    // Every opener started has been waited for: no child of this process is left, not even a
    // zombie.
    errno = 0;
    // With WNOHANG, 0 would mean a child still runs and a positive value would be a zombie just
    // collected; only -1 with ECHILD means there are none.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopOpenerTest, FirstExecutableOnPathIsUsed) {
    TemporaryFolder later;
    InstallOpener(m_bin, 0644); // not executable: passed over
    InstallOpener(later);
    ::setenv("PATH", (m_bin.Path() + ":" + later.Path() + ":" + m_savedPath).c_str(), 1);
    CXdgOpener opener;
    ASSERT_TRUE(opener.Open("http://host/"));
    // The script writes its record beside itself, so finding it in the second folder shows which
    // copy ran.
    EXPECT_EQ(ArgumentsSeen(opener, later), (std::vector<std::string>{"1", "http://host/"}));
}

TEST_F(DesktopOpenerTest, WithoutAnOpenerNothingStartsAndOneDebugLineSaysSo) {
    ::setenv("PATH", m_bin.Path().c_str(), 1); // an empty folder only
    CRecordingDebugOutput output;
    CXdgOpener opener;
    EXPECT_FALSE(opener.Open("http://host/help"));
    ASSERT_EQ(output.Lines().size(), 1u);
    EXPECT_NE(output.Lines()[0].find("xdg-open"), std::string::npos) << output.Lines()[0];
    EXPECT_NE(output.Lines()[0].find("http://host/help"), std::string::npos) << output.Lines()[0];
    // A timeout of zero is enough, because the failed Open left no child to wait for.
    EXPECT_TRUE(opener.WaitForChildren(0));
}

TEST_F(DesktopOpenerTest, BrowserOfTheShellGoesToTheDefaultOpener) {
    InstallOpener(m_bin);
    SetDesktopOpener(nullptr);
    // The concrete type is needed because ArgumentsSeen waits through CXdgOpener's own
    // WaitForChildren.
    auto* opener = dynamic_cast<CXdgOpener*>(&GetDesktopOpener());
    ASSERT_NE(opener, nullptr);
    EXPECT_GT(Number(ShellExecute(0, "open", "IExplore.exe", "http://host/help?id=7", nullptr,
                                  SW_SHOWNORMAL)),
              32u);
    EXPECT_EQ(ArgumentsSeen(*opener, m_bin),
              (std::vector<std::string>{"1", "http://host/help?id=7"}));
}

TEST(ShellExecuteOpen, OnlyTheBrowserWithAnAddressStartsAndTheAddressIsChecked) {
    const struct {
        const char* operation;
        const char* file;
        const char* parameters;
        bool openerStarts;
        std::uintptr_t expected;   // 0: any value above 32
        const char* addressOpened; // nullptr: the opener is not asked
    } cases[] = {
        {"open", "IExplore.exe", "http://help/", true, 0, "http://help/"},
        {nullptr, "iexplore.exe", "http://help/", true, 0, "http://help/"},
        {"OPEN", "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE", "http://a/", true, 0,
         "http://a/"},
        {"open", "IExplore.exe", "http://help/", false, SE_ERR_FNF, "http://help/"},
        {"open", "IExplore.exe", "", true, SE_ERR_FNF, nullptr},
        {"open", "IExplore.exe", nullptr, true, SE_ERR_FNF, nullptr},
        {"open", "IExplore.exe", "-new-instance", true, SE_ERR_FNF, nullptr},
        {"open", "IExplore.exe", "--help http://a/", true, SE_ERR_FNF, nullptr},
        {"print", "IExplore.exe", "http://a/", true, SE_ERR_NOASSOC, nullptr},
        {"open", "notepad.exe", "http://a/", true, SE_ERR_NOASSOC, nullptr},
        {"open", "IExplore.exe.lnk", "http://a/", true, SE_ERR_NOASSOC, nullptr},
        {"open", nullptr, "http://a/", true, SE_ERR_NOASSOC, nullptr},
    };
    for (const auto& c : cases) {
        // Null fields are spelled out, since building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(c.operation ? c.operation : "(null)") + " " +
                     (c.file ? c.file : "(null)") + " " + (c.parameters ? c.parameters : "(null)"));
        CRecordingDebugOutput output;
        // A fresh opener for each row keeps one row's addresses out of the next row's check.
        CRecordingDesktopOpener opener(c.openerStarts);
        const std::uintptr_t result =
            Number(ShellExecute(0, c.operation, c.file, c.parameters, nullptr, SW_SHOWNORMAL));
        if (c.expected == 0)
            EXPECT_GT(result, 32u);
        else
            EXPECT_EQ(result, c.expected);
        // Being asked and succeeding are separate: in the fourth row the opener fails, so the
        // answer is SE_ERR_FNF, yet the address was still handed over and no debug line is
        // expected.
        if (c.addressOpened) {
            EXPECT_EQ(opener.Addresses(), std::vector<std::string>{c.addressOpened});
            EXPECT_TRUE(output.Lines().empty());
        } else {
            EXPECT_TRUE(opener.Addresses().empty());
            EXPECT_EQ(output.Lines().size(), 1u) << "what was refused is written once";
        }
    }
}

} // namespace
