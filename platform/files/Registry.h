#pragma once
// The registry: a tree of keys holding named values, kept in one file of the user's
// configuration folder. Key and value names are GBK and compared without regard to ASCII case;
// the predefined roots stand for the top of the tree. Every change is written to the file at
// once (through a temporary file and a rename), and a change made by another process is seen at
// the next call. The file is outside input: a line that cannot be read is skipped.
//
// The file is the one given to SetRegistryFile, else $JUNQI_REGISTRY_FILE, else
// $XDG_CONFIG_HOME/junqi/registry (~/.config/junqi/registry when XDG_CONFIG_HOME is unset).

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003});

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Where the registry lives (a POSIX path). An empty path restores the default above.
void SetRegistryFile(const std::string& posixPath);
std::string GetRegistryFile();

// Opens an existing key below an open key or a root; an empty or null subKey opens the key
// itself again. The handle must be closed with RegCloseKey. Access rights are not enforced.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
// Opens the key, creating it and every missing key above it; disposition (may be null) tells
// which happened.
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                       REGSAM access, void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);
// Stores size bytes of data under the value name (null or empty: the key's default value).
// The bytes are kept as given; for REG_SZ the caller counts the terminating NUL, as usual.
LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD size);
// Reads a value. type and data may be null. With data, *size is the buffer size on entry; when
// the value is larger, nothing is copied and ERROR_MORE_DATA is returned. On success and on
// ERROR_MORE_DATA, *size is the value's length.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* size);
LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes a key that has no keys below it; ERROR_ACCESS_DENIED otherwise.
LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey);

// Tests watch and refuse registry access here: the hook sees every key opened, created or
// deleted and every value set or deleted, with the key's full path ("HKEY_CLASSES_ROOT\.jqr")
// and the value name (empty for a key operation or the default value), before anything
// changes. A status other than ERROR_SUCCESS is returned by the call, which changes nothing. An
// empty function removes the hook.
enum class RegistryOperation { OpenKey, CreateKey, DeleteKey, SetValue, DeleteValue };
using RegistryAccessHook =
    std::function<LSTATUS(RegistryOperation, const std::string& keyPath, const std::string& name)>;
void SetRegistryAccessHook(RegistryAccessHook hook);
