#pragma once
// CBaseTool: the configuration routines that the avatar shows and the magic actions share: the
// hall's install folder from the registry, the creation of a folder path, and readers of
// comma-separated numbers from private-profile files. The skin classes of both features derive
// from it to use them.

#include <string>

class CBaseTool {
public:
    virtual ~CBaseTool() = default;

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
};
