/*
 * Keeps a set of person ids, one of them marked as the user, and offers static helpers for
 * settings and folders. Lookups check the set first and then ask the player manager for the
 * current record, so no record pointer is stored here. The ini readers share ReadNumbers and
 * differ only in buffer size and in how many numbers they hand out. The static helpers touch no
 * member, so they work without any person registered.
 */
#include "app/BaseTool.h"

#include "app/IniFile.h"
#include "model/PlayerManager.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/base/Path.h"
#include "platform/files/Directory.h"
#include "platform/files/PrivateProfile.h"
#include "platform/files/Registry.h"
#include "platform/ui/MessageBox.h"

#include <cstring>
#include <vector>

namespace {

// The buffer size includes the terminator and so limits the text: with 11 bytes, "12345,678901" is
// read as "12345,6789". Callers index the result without checking its size, so it must hold count
// numbers.
std::vector<int> ReadNumbers(const char* section, const char* key, const char* file,
                             DWORD bufferSize, int count) {
    std::vector<char> buffer(bufferSize, '\0');
    GetPrivateProfileString(section, key, "", buffer.data(), bufferSize, file);
    return CIniFile::SplitNumbers(buffer.data(), count);
}

} // namespace

bool CBaseTool::ReadAppPath(char* buffer, int size) {
    if (!buffer || size <= 0)
        return false;
    // Clearing the buffer first leaves an empty string on each later failure, and terminates a
    // value shorter than the buffer that came without its NUL.
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The registry value is outside input: it may be longer than the buffer or lack its NUL.
    // One byte is kept back for the terminator.
    DWORD length = 0;
    DWORD type = 0;
    bool read = false;
    // Asked twice: without a buffer for the length, then with one of that length for the bytes.
    if (RegQueryValueEx(key, "AppPath", nullptr, &type, nullptr, &length) == ERROR_SUCCESS) {
        std::vector<BYTE> value(length);
        if (RegQueryValueEx(key, "AppPath", nullptr, &type, value.data(), &length) ==
            ERROR_SUCCESS) {
            // With size 8, a value of 5 bytes is copied whole, while one of 8 or more is cut to 7
            // so that the last byte can hold the terminator.
            const std::size_t copied =
                length < static_cast<DWORD>(size) ? length : static_cast<std::size_t>(size - 1);
            std::memcpy(buffer, value.data(), copied);
            buffer[size - 1] = '\0';
            read = true;
        }
    }
    RegCloseKey(key);
    return read;
}

bool CBaseTool::CreateDirectoryPath(const char* path) {
    if (!path || PathIsDirectory(path))
        return false;
    const std::string text = path;
    // Growing prefixes, cut at every backslash (not at a GBK trail byte); the first is the drive
    // or the root and is never created.
    bool first = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A GBK trail byte can be 0x5C, the code of the backslash, so both bytes of a character
        // are stepped over together. Otherwise the path would be cut in the middle of a character.
        if (IsGbkLeadByte(byte) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (byte != '\\')
            continue;
        // For "C:\Games\VorShow\" the prefixes are "C:", which is passed over, then "C:\Games" and
        // "C:\Games\VorShow". Parents come before children, as CreateDirectory makes only one
        // level.
        const std::string prefix = text.substr(0, i);
        if (!first && !prefix.empty() &&
            GetFileAttributes(prefix.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (CreateDirectory(prefix.c_str(), nullptr))
                SetFileAttributes(prefix.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        first = false;
    }
    // The whole path is the last prefix; a path without any backslash creates nothing.
    if (!first && !EndsWithGbkBackslash(text) &&
        GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES && CreateDirectory(path, nullptr))
        SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL);
    // Failures along the way are not reported singly; this last look at the folder decides the
    // result.
    return PathIsDirectory(path) != FALSE;
}

bool CBaseTool::ReadIniInts4(const char* section, const char* key, int& first, int& second,
                             int& third, int& fourth, const char* file) {
    // At most 23 characters of the value are read for the four numbers.
    const std::vector<int> numbers = ReadNumbers(section, key, file, 24, 4);
    first = numbers[0];
    second = numbers[1];
    third = numbers[2];
    fourth = numbers[3];
    return true;
}

bool CBaseTool::ReadIniIntPair(const char* section, const char* key, int& first, int& second,
                               const char* file) {
    const std::vector<int> numbers = ReadNumbers(section, key, file, 11, 2);
    first = numbers[0];
    second = numbers[1];
    return true;
}

bool CBaseTool::ReadIniInt(const char* section, const char* key, int& value, const char* file) {
    value = ReadNumbers(section, key, file, 9, 1)[0];
    return true;
}

void CBaseTool::AddPerson(const PlayerRecord* record) {
    if (record != nullptr)
        m_setPersonIds.insert(record->id);
}

void CBaseTool::setMySelf(const PlayerRecord* record) {
    if (record == nullptr)
        return;
    // The user must be in the set as well, because GetMySelf goes through FindPerson, which
    // refuses unregistered ids.
    AddPerson(record);
    m_nMySelfId = record->id;
}

bool CBaseTool::HasPerson(std::uint32_t id) const {
    return FindPerson(id) != nullptr;
}

PlayerRecord* CBaseTool::FindPerson(std::uint32_t id) const {
    // Tested before the player manager is asked, so someone known only there is not found.
    if (m_setPersonIds.count(id) == 0)
        return nullptr;
    return CSingletonGameParas::getPlayerManager()->FindById(id);
}

PlayerRecord* CBaseTool::GetMySelf() const {
    return FindPerson(m_nMySelfId);
}

std::uint32_t CBaseTool::GetMySelfId() const {
    // An id of 0 stands for a user not yet set. GetMySelf makes no such check and shows no
    // message.
    if (m_nMySelfId == 0)
        AfxMessageBox("动作管理器没有调用setMySelf!");
    return m_nMySelfId;
}

std::vector<PlayerRecord*> CBaseTool::Persons() const {
    std::vector<PlayerRecord*> persons;
    for (std::uint32_t id : m_setPersonIds) {
        // Ids without a current record are left out of the result but stay in the set, so they
        // appear again once the player manager knows them.
        if (PlayerRecord* record = FindPerson(id))
            persons.push_back(record);
    }
    return persons;
}
