#pragma once
// The hall's install folder as a hall records it, for tests and benchmarks that need the program
// to find one: the value "AppPath" of HKLM "SoftWare\Pelmora" in the registry file in use.

#include "platform/files/Registry.h"

#include <filesystem>
#include <initializer_list>
#include <string>

// Writes `folder` (as given: a POSIX or a Windows-style path, or empty) as the install folder in
// the registry file in use.
inline void SetHallAppPath(const std::string& folder) {
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora", 0, nullptr, REG_OPTION_NON_VOLATILE,
                   KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueEx(key, "AppPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                  static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
}

// Makes `registryFile` the registry in use, names `folder` in it as the install folder and makes
// the `subfolders` inside it. The caller lets the registry file go (SetRegistryFile("")) before
// removing it.
inline void UseHallInstallFolder(const std::string& registryFile, const std::string& folder,
                                 std::initializer_list<const char*> subfolders = {}) {
    SetRegistryFile(registryFile);
    SetHallAppPath(folder);
    for (const char* subfolder : subfolders)
        std::filesystem::create_directories(folder + "/" + subfolder);
}
