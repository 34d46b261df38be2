/*
 * Runs the registry calls against a store kept in a text file. The fixture puts that file in a
 * temporary folder before each test and lets it go afterwards. Some tests switch the store away
 * and back halfway through, so that later queries are answered from what was saved and not from
 * memory. Others load a handwritten file or check where the file is looked for.
 */
#include "platform/files/Registry.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // The folders config and junqi do not exist yet in the fresh temporary folder, so saving has
    // to create them.
    void SetUp() override { SetRegistryFile(m_folder.Path() + "/config/junqi/registry"); }
    // This runs before m_folder is destroyed, so the store has let go of its file by the time the
    // folder is removed.
    void TearDown() override { SetRegistryFile(""); }

    // The two marker texts let a test tell a missing key from a missing value. The text has to fit
    // in 64 bytes with its null, or the query fails and reads as a missing value.
    static std::string QueryString(HKEY root, const char* subKey, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<no key>";
        char buffer[64] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        const LSTATUS status =
            RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
    }

    TemporaryFolder m_folder;
};

TEST_F(RegistryTest, ValuesSurviveInTheFileAndNamesIgnoreCase) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The size passed below is sizeof path, which counts the closing null; text values are stored
    // with it.
    const char path[] = "C:\\大厅\\";
    ASSERT_EQ(
        RegSetValueEx(key, "AppPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
        ERROR_SUCCESS);
    RegCloseKey(key);

    // A fresh store reads what the file holds.
    SetRegistryFile("");
    SetRegistryFile(m_folder.Path() + "/config/junqi/registry");
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "software\\PELMORA", "apppath"), path);
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", "Other"), "<no value>");
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "SoftWare\\Missing", "AppPath"), "<no key>");
    // The same path under another root is a different key.
    EXPECT_EQ(QueryString(HKEY_CURRENT_USER, "SoftWare\\Pelmora", "AppPath"), "<no key>");

    // Creating a key that exists under another spelling opens it, and the disposition is what
    // tells the two outcomes apart.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\pelmora", 0, nullptr, 0, KEY_READ,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
}

TEST_F(RegistryTest, QuerySizesAndBinaryData) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{1}\\LocalServer32", 0, nullptr, 0,
                             KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The bytes include a null, a backslash, a percent sign and a space, which would break the
    // file's lines of space-separated, percent-escaped fields if written as they are.
    const BYTE data[] = {0, 1, 0x5C, 0xFF, 0x25, 0x20};
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_BINARY, data, sizeof data), ERROR_SUCCESS);
    const DWORD number = 0x12345678;
    ASSERT_EQ(RegSetValueEx(key, "N", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);

    // The handle stays open while the store is replaced and is used again below, so an open handle
    // has to keep working across the switch.
    SetRegistryFile("");
    SetRegistryFile(m_folder.Path() + "/config/junqi/registry");
    BYTE small[3] = {};
    DWORD size = sizeof small;
    DWORD type = 0;
    // The value was set under a null name and is read under an empty one: both mean the key's
    // default value. Three bytes are too few for six, so the call reports the size needed in size,
    // which therefore has to be set again before the next query.
    EXPECT_EQ(RegQueryValueEx(key, "", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof data);
    BYTE read[16] = {};
    size = sizeof read;
    ASSERT_EQ(RegQueryValueEx(key, "", nullptr, &type, read, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, sizeof data);
    EXPECT_EQ(std::memcmp(read, data, sizeof data), 0);
    DWORD readNumber = 0;
    size = 4;
    ASSERT_EQ(
        RegQueryValueEx(key, "n", nullptr, &type, reinterpret_cast<BYTE*>(&readNumber), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(readNumber, number);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CLASSES_ROOT, "A\\B", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    EXPECT_EQ(RegDeleteValue(key, "V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "V"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // A key with another below it cannot be deleted, so B has to go before A.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_ACCESS_DENIED); // B is below it
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A\\B"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(std::uintptr_t{999999})), ERROR_INVALID_HANDLE);
}

// A K line names a key. A V line holds key, value name, type number and data, with special bytes
// written as % and two hex digits, so the %00 of AppPath is its closing null. Cut ends inside an
// escape and Typeless has no number for its type; both are dropped without losing the good line.
TEST_F(RegistryTest, BrokenLinesOfTheFileAreSkipped) {
    m_folder.Write("broken", "# junqi registry\n"
                             "K HKEY_LOCAL_MACHINE%5CSoftWare%5CPelmora\n"
                             "V HKEY_LOCAL_MACHINE%5CSoftWare%5CPelmora AppPath 1 C:%5Cgood%00\n"
                             "V HKEY_LOCAL_MACHINE%5CSoftWare%5CPelmora Cut 1 %4\n"
                             "V HKEY_LOCAL_MACHINE%5CSoftWare%5CPelmora Typeless x y\n"
                             "garbage line without fields\n"
                             "V\n");
    SetRegistryFile(m_folder.Path() + "/broken");
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", "AppPath"), "C:\\good");
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", "Cut"), "<no value>");
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", "Typeless"), "<no value>");
}

// JUNQI_REGISTRY_FILE names the file itself and wins over XDG_CONFIG_HOME, under which
// junqi/registry is used. The old values are copied into strings because setenv may invalidate
// what getenv returned. A variable that was not set is unset again, since an empty one is not the
// same.
TEST(RegistryLocation, DefaultsToTheUsersConfigFolder) {
    SetRegistryFile("");
    const char* saved = getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved ? saved : "";
    const char* savedFile = getenv("JUNQI_REGISTRY_FILE");
    const std::string savedFileValue = savedFile ? savedFile : "";
    unsetenv("JUNQI_REGISTRY_FILE");
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(GetRegistryFile(), "/somewhere/config/junqi/registry");
    setenv("JUNQI_REGISTRY_FILE", "/elsewhere/reg", 1);
    EXPECT_EQ(GetRegistryFile(), "/elsewhere/reg");
    if (saved)
        setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (savedFile)
        setenv("JUNQI_REGISTRY_FILE", savedFileValue.c_str(), 1);
    else
        unsetenv("JUNQI_REGISTRY_FILE");
}

} // namespace
