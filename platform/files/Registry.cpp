/*
 * Serves the registry calls from one in-memory Store that mirrors a text file. A call turns its
 * handle into a key path, refreshes the map if the file changed, works on the map by folded path
 * and, after a change, saves the whole map again. Handles stand for paths rather than for entries
 * in the map, so they outlive a reload. Calls that open, create, change or delete ask the access
 * hook before they touch anything; plain value reads do not.
 */
#include "platform/files/Registry.h"
#include "platform/base/Gbk.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Folds ASCII letters only, stepping over the trail byte of every GBK pair so that a trail byte
// in the A-Z range keeps its value.
std::string FoldName(const std::string& name) {
    std::string folded = name;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        // A lead byte that is the last byte of the name has no trail byte to skip and is left as
        // it is.
        if (IsGbkLeadByte(byte) && i + 1 < folded.size()) {
            ++i;
            continue;
        }
        if (byte >= 'A' && byte <= 'Z')
            folded[i] = static_cast<char>(byte - 'A' + 'a');
    }
    return folded;
}

// Splits a key path at its backslashes (not at a GBK trail byte 0x5C); empty parts are dropped.
std::vector<std::string> SplitKeyPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        // Both bytes of the pair are copied together, so a trail byte of 0x5C never reaches the
        // backslash test below.
        if (IsGbkLeadByte(byte) && i + 1 < path.size()) {
            part += path[i];
            part += path[++i];
            continue;
        }
        if (byte == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
            continue;
        }
        part += path[i];
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// A stored value. The name keeps the case it was last set with, while lookups use the folded name
// it is filed under.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string bytes;
};

// A key with its values. Keys form no linked tree: parent and child are related only through their
// paths in Store's map.
struct Key {
    std::string path; // as first created, roots included: "HKEY_LOCAL_MACHINE\SoftWare\Pelmora"
    std::map<std::string, Value> values; // by folded name
};

constexpr std::size_t kMaximumFileBytes = 64u << 20;

// Writes bytes as one word of printable ASCII, so that a line of the file can be split at blanks
// and a name or value can hold blanks, line breaks or GBK. "a b%" becomes "a%20b%25".
std::string Escape(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            text += c;
        } else {
            // Room for the percent sign, two hex digits and the NUL.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            text += hex;
        }
    }
    // Without the mark an empty name would vanish from its line, and the type would be read as the
    // name.
    return text.empty() ? std::string("%") : text; // a lone % stands for the empty text
}

// Reverses Escape. On false, bytes may hold part of the text and must not be used; Refresh drops
// such a line.
bool Unescape(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text == "%")
        return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both hex digits must be there: "%41" passes, "%4" is refused.
        if (i + 2 >= text.size())
            return false;
        char hex[3] = {text[i + 1], text[i + 2], 0};
        char* end = nullptr;
        const long value = std::strtol(hex, &end, 16);
        // strtol stops at the first character that is not a hex digit, so "%4G" ends one short and
        // is refused.
        if (end != hex + 2)
            return false;
        bytes += static_cast<char>(value);
        i += 2;
    }
    return true;
}

// Holds the keys, the open handles and the stamp of the file last read. Call Refresh before
// looking up or changing keys. Refresh and Save may rebuild the map, so a Key pointer or reference
// obtained earlier must not be used after either of them.
class Store {
public:
    // Worked out afresh on each call, in order of precedence; a variable that is set but empty
    // counts as unset.
    std::string File() const {
        if (!m_file.empty())
            return m_file;
        if (const char* file = std::getenv("JUNQI_REGISTRY_FILE"); file && *file)
            return file;
        std::string base;
        if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
            base = config;
        else if (const char* home = std::getenv("HOME"); home && *home)
            base = std::string(home) + "/.config";
        else
            base = "/tmp";
        return base + "/junqi/registry";
    }

    // Clearing the stamp forces the next Refresh to read the new file. Open handles stay valid,
    // since they hold only paths.
    void SetFile(const std::string& file) {
        m_file = file;
        m_loadedStamp.clear();
        m_keys.clear();
    }

    // Re-reads the file when it changed since the last read (or never was read).
    void Refresh() {
        const std::string file = File();
        struct stat status {};
        // The stamp joins path, inode, size and modification time. The inode matters because Save
        // replaces the file by rename, which can leave size and time looking alike.
        std::string stamp = file;
        if (stat(file.c_str(), &status) == 0) {
            stamp += ":" + std::to_string(status.st_ino) + ":" + std::to_string(status.st_size) +
                     ":" + std::to_string(status.st_mtim.tv_sec) + ":" +
                     std::to_string(status.st_mtim.tv_nsec);
        } else {
            stamp += ":none";
        }
        if (stamp == m_loadedStamp)
            return;
        // The stamp was taken before reading, so a change that lands during the read gives a
        // different stamp at the next call.
        m_loadedStamp = stamp;
        m_keys.clear();
        if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > kMaximumFileBytes)
            return;
        std::ifstream input(file, std::ios::binary);
        std::string line;
        while (std::getline(input, line)) {
            std::istringstream fields(line);
            std::string tag, path, name, type, data;
            fields >> tag >> path;
            std::string keyPath;
            // A blank line ends here with an empty path. The "#" header line gets past this test
            // but matches neither tag below.
            if (!Unescape(path, keyPath) || keyPath.empty())
                continue;
            if (tag == "K") {
                EnsureKey(keyPath);
            } else if (tag == "V") {
                fields >> name >> type >> data;
                Value value;
                std::string bytes;
                if (!Unescape(name, value.name) || !Unescape(data, bytes) || type.empty())
                    continue;
                char* end = nullptr;
                const unsigned long typeNumber = std::strtoul(type.c_str(), &end, 10);
                // The type must be a decimal number to its last character, so "4x" drops the line.
                if (*end != '\0')
                    continue;
                value.type = static_cast<DWORD>(typeNumber);
                value.bytes = bytes;
                // A value line creates its key if no "K" line did so before. When a value appears
                // twice, the later line wins.
                EnsureKey(keyPath).values[FoldName(value.name)] = value;
            }
        }
    }

    // Writes the complete map, not just the change, so the caller must have called Refresh first
    // or entries another process added would be lost.
    bool Save() {
        const std::string file = File();
        const std::size_t slash = file.rfind('/');
        if (slash != std::string::npos && slash > 0)
            MakeFolders(file.substr(0, slash));
        // The temporary file sits in the same folder, so the rename stays within one file system
        // and readers see either the old file or the new one, not a half-written one.
        const std::string temporary = file + ".new";
        {
            std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
            if (!output)
                return false;
            output << "# junqi registry\n";
            for (const auto& [folded, key] : m_keys) {
                output << "K " << Escape(key.path) << "\n";
                for (const auto& [valueFolded, value] : key.values)
                    output << "V " << Escape(key.path) << " " << Escape(value.name) << " "
                           << value.type << " " << Escape(value.bytes) << "\n";
            }
            if (!output.flush())
                return false;
        }
        // The block above has ended, so the stream is closed before the file takes its final name.
        if (std::rename(temporary.c_str(), file.c_str()) != 0)
            return false;
        // Dropping the stamp forces a re-read, so memory ends up holding what the file holds.
        m_loadedStamp.clear();
        Refresh();
        return true;
    }

    Key* FindKey(const std::string& path) {
        auto found = m_keys.find(FoldName(path));
        return found == m_keys.end() ? nullptr : &found->second;
    }

    Key& EnsureKey(const std::string& path) {
        // Every key above it exists too, so that deleting checks and re-reads stay simple.
        const std::vector<std::string> parts = SplitKeyPath(path);
        // For "HKEY_USERS\A\B" the loop visits "HKEY_USERS", "HKEY_USERS\A" and "HKEY_USERS\A\B".
        std::string prefix;
        Key* key = nullptr;
        for (const std::string& part : parts) {
            prefix += prefix.empty() ? part : "\\" + part;
            // try_emplace leaves an existing key alone, so its values and the case of its first
            // spelling survive.
            auto [entry, created] = m_keys.try_emplace(FoldName(prefix));
            if (created)
                entry->second.path = prefix;
            key = &entry->second;
        }
        return *key;
    }

    bool HasChildren(const std::string& path) const {
        // The closing backslash keeps a sibling out: "a\bc" is not a child of "a\b". In the sorted
        // map the first entry at or after this prefix is a child if there is one.
        const std::string prefix = FoldName(path) + "\\";
        auto next = m_keys.lower_bound(prefix);
        return next != m_keys.end() && next->first.compare(0, prefix.size(), prefix) == 0;
    }

    void EraseKey(const std::string& path) { m_keys.erase(FoldName(path)); }

    // Open handles: small numbers that stand for a key path.
    HKEY NewHandle(const std::string& path) {
        // Numbers start at 1 and are not given out again, so a null handle is unknown and a closed
        // one does not come to mean another key.
        const std::uintptr_t number = m_nextHandle++;
        m_handles[number] = path;
        return reinterpret_cast<HKEY>(number);
    }
    bool CloseHandle(HKEY key) {
        // Erasing nothing means the handle was unknown or already closed, which RegCloseKey
        // reports as ERROR_INVALID_HANDLE.
        return m_handles.erase(reinterpret_cast<std::uintptr_t>(key)) > 0;
    }

    // The path a handle or root stands for; false for an unknown handle.
    bool PathOf(HKEY key, std::string& path) const {
        const auto number = reinterpret_cast<std::uintptr_t>(key);
        static const char* const roots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                            "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
        // The predefined roots are consecutive numbers, so 0x80000002 picks entry 2,
        // "HKEY_LOCAL_MACHINE". They need no entry in the handle map.
        if (number >= 0x80000000u && number <= 0x80000003u) {
            path = roots[number - 0x80000000u];
            return true;
        }
        auto found = m_handles.find(number);
        if (found == m_handles.end())
            return false;
        path = found->second;
        return true;
    }

private:
    static void MakeFolders(const std::string& folder) {
        std::string prefix;
        for (std::size_t i = 0; i <= folder.size(); ++i) {
            // For "/a/b" this makes "/a", then "/a/b"; the slash at index 0 is passed over because
            // the root needs no making.
            if (i == folder.size() || (folder[i] == '/' && i > 0)) {
                prefix = folder.substr(0, i);
                // The result is ignored because a folder often exists already. A real failure
                // shows when Save cannot open its temporary file.
                mkdir(prefix.c_str(), 0700);
            }
        }
    }

    std::string m_file;
    std::string m_loadedStamp;
    std::map<std::string, Key> m_keys; // by folded path
    std::map<std::uintptr_t, std::string> m_handles;
    std::uintptr_t m_nextHandle = 1;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Adds the parts of subKey one by one, so doubled, leading or trailing backslashes disappear. A
// null or empty subKey returns path unchanged, which callers detect by comparing the two.
std::string Join(const std::string& path, LPCSTR subKey) {
    std::string joined = path;
    if (subKey)
        for (const std::string& part : SplitKeyPath(subKey))
            joined += "\\" + part;
    return joined;
}

std::string ValueKey(LPCSTR valueName) {
    return FoldName(valueName ? valueName : "");
}

RegistryAccessHook& AccessHook() {
    static RegistryAccessHook hook;
    return hook;
}

// Callers treat a nonzero result as a refusal and return it as it is, which relies on
// ERROR_SUCCESS being 0.
LSTATUS Consult(RegistryOperation operation, const std::string& path, LPCSTR valueName) {
    const RegistryAccessHook& hook = AccessHook();
    return hook ? hook(operation, path, valueName ? valueName : "") : ERROR_SUCCESS;
}

} // namespace

void SetRegistryFile(const std::string& posixPath) {
    TheStore().SetFile(posixPath);
}

std::string GetRegistryFile() {
    return TheStore().File();
}

void SetRegistryAccessHook(RegistryAccessHook hook) {
    AccessHook() = std::move(hook);
}

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& store = TheStore();
    std::string path;
    if (!store.PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    store.Refresh();
    const std::string full = Join(path, subKey);
    // The hook is asked before the existence check, so it also sees attempts to open a key that
    // does not exist.
    if (const LSTATUS refused = Consult(RegistryOperation::OpenKey, full, nullptr))
        return refused;
    // A root opens even when the file has no entry for it yet, because then full equals path.
    if (full != path && !store.FindKey(full))
        return ERROR_FILE_NOT_FOUND;
    *result = store.NewHandle(full);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, HKEY* result,
                       DWORD* disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& store = TheStore();
    std::string path;
    if (!store.PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    store.Refresh();
    const std::string full = Join(path, subKey);
    if (const LSTATUS refused = Consult(RegistryOperation::CreateKey, full, nullptr))
        return refused;
    // Reopening the handle's own key counts as existing, so nothing is written for it.
    const bool existed = full == path || store.FindKey(full);
    if (!existed) {
        store.EnsureKey(full);
        // The handle is made only after the save succeeds; until then the caller's result stays
        // null.
        if (!store.Save())
            return ERROR_ACCESS_DENIED;
    }
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = store.NewHandle(full);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    const auto number = reinterpret_cast<std::uintptr_t>(key);
    // Closing a root does nothing and succeeds, since roots were never entered as handles.
    if (number >= 0x80000000u && number <= 0x80000003u)
        return ERROR_SUCCESS;
    return TheStore().CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    Store& store = TheStore();
    std::string path;
    if (!store.PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    // Null data with size 0 is allowed and stores an empty value.
    if (!data && size > 0)
        return ERROR_INVALID_PARAMETER;
    if (const LSTATUS refused = Consult(RegistryOperation::SetValue, path, valueName))
        return refused;
    store.Refresh();
    Value value;
    value.name = valueName ? valueName : "";
    value.type = type;
    if (size > 0)
        value.bytes.assign(reinterpret_cast<const char*>(data), size);
    // EnsureKey is used instead of FindKey because a root may have no entry yet. The whole value
    // is replaced, including the case of its name.
    store.EnsureKey(path).values[ValueKey(valueName)] = value;
    return store.Save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    Store& store = TheStore();
    std::string path;
    if (!store.PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    store.Refresh();
    Key* found = store.FindKey(path);
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    auto value = found->values.find(ValueKey(valueName));
    if (value == found->values.end())
        return ERROR_FILE_NOT_FOUND;
    const auto length = static_cast<DWORD>(value->second.bytes.size());
    if (type)
        *type = value->second.type;
    if (data) {
        // A 10-byte value with a 4-byte buffer sets *size to 10 and copies nothing, so the caller
        // can retry with enough room. The type has been stored by then.
        if (*size < length) {
            *size = length;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, value->second.bytes.data(), length);
    }
    // With null data this is the only output besides the type, so a caller can ask for the length
    // first.
    if (size)
        *size = length;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName) {
    Store& store = TheStore();
    std::string path;
    if (!store.PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    if (const LSTATUS refused = Consult(RegistryOperation::DeleteValue, path, valueName))
        return refused;
    store.Refresh();
    Key* found = store.FindKey(path);
    // A missing key and a missing value give the same status, and neither causes a write.
    if (!found || found->values.erase(ValueKey(valueName)) == 0)
        return ERROR_FILE_NOT_FOUND;
    return store.Save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey) {
    Store& store = TheStore();
    std::string path;
    if (!store.PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    store.Refresh();
    const std::string full = Join(path, subKey);
    if (const LSTATUS refused = Consult(RegistryOperation::DeleteKey, full, nullptr))
        return refused;
    // A handle's own key cannot be deleted through that handle; the key must be named below
    // another handle or a root.
    if (full == path || !store.FindKey(full))
        return ERROR_FILE_NOT_FOUND;
    if (store.HasChildren(full))
        return ERROR_ACCESS_DENIED;
    // The key's values go with it. Handles still open on it keep their path, and a query through
    // them then returns ERROR_FILE_NOT_FOUND.
    store.EraseKey(full);
    return store.Save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
