#pragma once
// CBaseTool: the person directory that the avatar shows and the magic actions share (which
// people they deal with, and which of them is the user), and the configuration routines both
// need: the hall's install folder from the registry, the creation of a folder path, and readers
// of comma-separated numbers from private-profile files. The skin classes of both features
// derive from it to use the routines; their own directories stay empty.
//
// The directory keeps person ids only. Every lookup goes to the player registry
// (CPlayerManager::FindById), which owns the records, refills them in place and may be released
// and made afresh: a person the registry no longer knows is found nowhere, and no lookup reaches
// a freed record. People who arrive after the directory was filled stay out of it. Game thread
// only.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct PlayerRecord;

class CBaseTool {
public:
    virtual ~CBaseTool() = default;

    // Registers the record's person (its id); nothing for a null record.
    void AddPerson(const PlayerRecord* record);
    // Registers the person and makes him the user; nothing for a null record.
    void setMySelf(const PlayerRecord* record);
    // The person is registered and the player registry still knows him.
    bool HasPerson(std::uint32_t id) const;
    // The registry's record of a registered person; nullptr for an unregistered id or one the
    // registry no longer knows.
    PlayerRecord* FindPerson(std::uint32_t id) const;
    PlayerRecord* GetMySelf() const;
    // The user's id; while it is 0, shows "动作管理器没有调用setMySelf!" first and gives 0.
    std::uint32_t GetMySelfId() const;
    // The registered people the registry still knows, in ascending id order.
    std::vector<PlayerRecord*> Persons() const;

    // The hall's install folder: the value "AppPath" of HKLM "SoftWare\Pelmora" (the key is
    // created when missing). The buffer is zero-filled first and receives at most size - 1
    // bytes, so it is always terminated. False, with the buffer empty, when the key cannot be
    // opened or the value cannot be read.
    static bool ReadAppPath(char* buffer, int size);
    // Creates every folder along a backslash path ("C:\Games\VorShow\"), the first part (the
    // drive or the root) excepted. False when the path already named a folder; afterwards true
    // when it names one.
    static bool CreateDirectoryPath(const char* path);

    // One value of a private-profile file, read into a buffer of 24, 11 or 9 bytes (so longer
    // values are cut first) and taken apart from the left at its commas: for every number but
    // the last, the number before the next comma (0, text kept, when no comma is left); the last
    // number is the remaining text. A missing key gives zeros. Always true.
    static bool ReadIniInts4(const char* section, const char* key, int& first, int& second,
                             int& third, int& fourth, const char* file);
    static bool ReadIniIntPair(const char* section, const char* key, int& first, int& second,
                               const char* file);
    static bool ReadIniInt(const char* section, const char* key, int& value, const char* file);

private:
    std::set<std::uint32_t> m_setPersonIds;
    std::uint32_t m_nMySelfId = 0;
};
