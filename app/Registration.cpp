/*
 * Ties the program to the registry and the desktop by writing, and partly removing, keys and
 * files. RegisterAtStart runs four steps in a row, and none of them reports a failure to the next.
 * File steps go through WriteFile, which replaces a file by renaming a temporary one, and its
 * result decides whether a desktop database is rebuilt. The versioned class name serves both the
 * class registration and the record files' type, so unregistering has to leave that key standing
 * while file-type keys sit below it.
 */
#include "app/Registration.h"

#include "app/IconPng.h"
#include "app/StartGameIds.h"
#include "app/StartGameServer.h"
#include "platform/base/Gbk.h"
#include "platform/base/Path.h"
#include "platform/files/Module.h"
#include "platform/files/Registry.h"
#include "res/ModuleResources.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

// Handed to posix_spawnp in RunTool, so a started tool sees the same PATH and XDG_DATA_HOME as
// this process.
extern char** environ;

namespace {

constexpr char kClassName[] = "StartGame Class";
// Used twice: as the class's versioned name and as the type that ".jqr" points to. Changing it
// affects RegisterStartGameClass and WriteFileTypeKeys together.
constexpr char kProgId[] = "Kestrin.StartGame.1";
constexpr char kIndependentProgId[] = "Kestrin.StartGame";
constexpr char kLayoutProgId[] = "Kestrin1.StartGame.1";
constexpr char kTypeLibraryName[] = "Kestrin 1.4 Type Library";
// DesktopEntry and MimePackage both take the two type names from here; the association works only
// while the names in both files agree.
constexpr char kRecordType[] = "application/x-kestrin-record";
constexpr char kLayoutType[] = "application/x-kestrin-layout";

// Registry values as the game stores them: texts with their NUL counted.
LSTATUS SetText(HKEY key, LPCSTR name, const std::string& text) {
    // REG_SZ data is counted in bytes with the terminator, hence the + 1: "Kestrin.StartGame" has
    // 17 characters and is stored as 18 bytes. A null name addresses the key's default value.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

LSTATUS SetNumber(HKEY key, LPCSTR name, DWORD number) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                         sizeof number);
}

// Creates a key below HKCR and gives it its default text (and named texts).
void WriteClassKey(const std::string& path, const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& named = {}) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // The default value is skipped only when the text is empty and named values are given. An
    // empty text without named values, as for "Programmable", still writes an empty default.
    if (!text.empty() || named.empty()) {
        SetText(key, nullptr, text);
    }
    for (const auto& [name, value] : named) {
        SetText(key, name.c_str(), value);
    }
    RegCloseKey(key);
}

// Deletes a key and the keys below it that the class registration makes (the registry deletes
// only keys without children). A key that holds other keys as well (the versioned name is also
// the record files' type) keeps them and loses only its text.
void DeleteClassKeys(const std::string& path, const std::vector<std::string>& children) {
    // The list names parents before their children, so it is walked backwards: "1.4\0\dbus" goes
    // first, then "1.4\0", then "1.4". In forward order the parents would still have children and
    // their deletion would fail.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        RegDeleteKey(HKEY_CLASSES_ROOT, (path + "\\" + *child).c_str());
    }
    // Access denied is the answer for a key that still has subkeys. Only then is the key opened
    // again and its default value deleted; a key that does not exist gives another code and needs
    // nothing.
    if (RegDeleteKey(HKEY_CLASSES_ROOT, path.c_str()) == ERROR_ACCESS_DENIED) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
            RegDeleteValue(key, nullptr);
            RegCloseKey(key);
        }
    }
}

// Has to name each subkey that RegisterStartGameClass creates below the class key. A subkey left
// out of the list would survive and keep the class key itself from being deleted.
const std::vector<std::string>& ClassIdChildren() {
    static const std::vector<std::string> children = {"ProgID", "VersionIndependentProgID",
                                                      "Programmable", "LocalServer32", "TypeLib"};
    return children;
}

std::string ClassIdKey() {
    return std::string("CLSID\\") + kStartGameClassId;
}

std::string TypeLibKey() {
    return std::string("TypeLib\\") + kStartGameTypeLibId;
}

void MakeFolders(const std::string& folder) {
    std::string partial;
    std::stringstream parts(folder);
    std::string part;
    // The split yields an empty first part for an absolute path, and empty parts are skipped
    // below, so the leading slash has to be put in beforehand.
    if (!folder.empty() && folder[0] == '/') {
        partial = "/";
    }
    while (std::getline(parts, part, '/')) {
        if (part.empty()) {
            continue;
        }
        // The path grows by one level per round: "/a/b" makes "/a/" and then "/a/b/". The result
        // of mkdir is ignored because a level that already exists fails too; a real failure shows
        // up when WriteFile opens its file.
        partial += part + "/";
        ::mkdir(partial.c_str(), 0755);
    }
}

// A file that is missing or cannot be read gives an empty string, which WriteFile then compares
// like any other content.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Writes the file through a temporary one; true when its content changed.
bool WriteFile(const std::string& relative, const std::string& content, bool onlyWhenDifferent) {
    const std::string path = DataHomeFolder() + "/" + relative;
    // With the flag set, equal content leaves the file untouched and returns false. With it clear,
    // the file is written each time, and true means only that the rename succeeded.
    if (onlyWhenDifferent && ReadWhole(path) == content) {
        return false;
    }
    // Cuts the file name off at the last slash. There is one in each path, as DataHomeFolder is
    // joined to the relative name with "/".
    MakeFolders(path.substr(0, path.rfind('/')));
    // The temporary file lies in the target's own folder, because rename replaces a file in one
    // step only within a file system. A reader finds the old content or the new, not a
    // half-written file.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) {
            return false;
        }
    }
    // The block above has ended, so the stream is closed and its buffer flushed before the file
    // takes its final name.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void RemoveFile(const std::string& relative) {
    std::remove((DataHomeFolder() + "/" + relative).c_str());
}

// The text opens the Exec line of both the desktop entry and the bus activation file, each of
// which appends its own argument. Without the quotes a path with a blank would be split into
// several arguments.
std::string ExecText() {
    const std::string path = ExecutablePosixPath();
    if (path.find(' ') == std::string::npos) {
        return path;
    }
    return '"' + path + '"';
}

// Runs a tool by its argument vector and waits for it; a missing tool is no failure.
void RunTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // posix_spawnp wants char* but does not change the strings. The pointers borrow from the
        // caller's vector, which outlives the call; the vector must hold at least the tool's name.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return;
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR. Waiting also collects the
    // child, which would otherwise stay as a zombie; its exit status is not looked at.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// NoDisplay keeps the entry out of the menus while it still serves the association, and %f passes
// one file per start. The name goes through GbkToUtf8 because desktop entries are UTF-8.
std::string DesktopEntry() {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           GbkToUtf8("Lanvik军旗!") +
           "\n"
           "NoDisplay=true\n"
           "Exec=" +
           ExecText() +
           " %f\n"
           "MimeType=" +
           kRecordType + ";" + kLayoutType +
           ";\n"
           "Icon=kestrin-startgame\n";
}

// Icon 0 (the application's, resource 127) and icon 1 (resource 128) as the desktop's PNG.
std::string IconPng(UINT resource) {
    const HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(resource), RT_GROUP_ICON);
    // An empty result tells WriteDesktopAssociation to leave that icon's file alone.
    if (found == nullptr) {
        return {};
    }
    return IconFileToPng(
        static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found))),
        SizeofResource(nullptr, found));
}

// The icon names have to match the PNG file names in WriteDesktopAssociation without their
// extension, since the desktop looks icons up by name.
std::string MimePackage() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kRecordType +
           "\">\n"
           "    <comment>Army chess game record</comment>\n"
           "    <icon name=\"kestrin-startgame\"/>\n"
           "    <glob pattern=\"*.jqr\"/>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"" +
           kLayoutType +
           "\">\n"
           "    <comment>Army chess layout</comment>\n"
           "    <icon name=\"kestrin-layout\"/>\n"
           "    <glob pattern=\"*.jqrd\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

} // namespace

std::string ExecutablePosixPath() {
    return PosixPathFromWindows(GetModuleFilePath());
}

// A relative XDG_DATA_HOME is ignored like an unset one, as the base directory rules demand. With
// HOME=/home/u the result is "/home/u/.local/share"; with no HOME either it is "/.local/share".
// The result is joined to relative names with a "/".
std::string DataHomeFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return data;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share";
}

void RegisterStartGameClass() {
    const std::string classId = kStartGameClassId;
    // The versioned key is written over and not deleted first, so the icon and open command that
    // WriteFileTypeKeys keeps below it survive a new registration.
    WriteClassKey(kProgId, kClassName);
    WriteClassKey(std::string(kProgId) + "\\CLSID", classId);
    WriteClassKey(kIndependentProgId, kClassName);
    WriteClassKey(std::string(kIndependentProgId) + "\\CLSID", classId);
    WriteClassKey(std::string(kIndependentProgId) + "\\CurVer", kProgId);
    // The class key is replaced whole; the CLSID key above it stays.
    DeleteClassKeys(ClassIdKey(), ClassIdChildren());
    WriteClassKey(ClassIdKey(), kClassName, {{"AppID", kStartGameAppId}});
    WriteClassKey(ClassIdKey() + "\\ProgID", kProgId);
    WriteClassKey(ClassIdKey() + "\\VersionIndependentProgID", kIndependentProgId);
    WriteClassKey(ClassIdKey() + "\\Programmable", "");
    WriteClassKey(ClassIdKey() + "\\LocalServer32", GetModuleFilePath());
    WriteClassKey(ClassIdKey() + "\\TypeLib", kStartGameTypeLibId);
    // The type library is the interface file.
    WriteClassKey(TypeLibKey() + "\\1.4", kTypeLibraryName);
    // RegCreateKeyEx makes the missing level "1.4\0" on the way, which is why
    // UnregisterStartGameClass lists that level although no call here writes it.
    WriteClassKey(
        TypeLibKey() + "\\1.4\\0\\dbus",
        WindowsPathFromPosix(DataHomeFolder() + "/dbus-1/interfaces/Kestrin.IStartGame.xml"));

    // The activation file holds the POSIX path, whereas LocalServer32 above holds the Windows form
    // of the same executable. Both files are rewritten on each call.
    WriteFile("dbus-1/services/Kestrin.StartGame.service",
              std::string("[D-BUS Service]\nName=") + kStartGameBusName + "\nExec=" + ExecText() +
                  " -Embedding\n",
              false);
    WriteFile("dbus-1/interfaces/Kestrin.IStartGame.xml", StartGameInterfaceDocument(), false);
}

void UnregisterStartGameClass() {
    // If the record type's keys still exist below this name, the key stays and loses only its
    // default text, so ".jqr" keeps its icon and command.
    DeleteClassKeys(kProgId, {"CLSID"});
    DeleteClassKeys(kIndependentProgId, {"CLSID", "CurVer"});
    DeleteClassKeys(ClassIdKey(), ClassIdChildren());
    DeleteClassKeys(TypeLibKey(), {"1.4", "1.4\\0", "1.4\\0\\dbus"});
    RemoveFile("dbus-1/services/Kestrin.StartGame.service");
    RemoveFile("dbus-1/interfaces/Kestrin.IStartGame.xml");
}

void WriteProgramValues() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SoftWare\\Pelmora\\Kestrin.StartGame", 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS) {
        return;
    }
    SetNumber(key, "MajorVersion", 1);
    SetNumber(key, "MinorVersion", 4);
    // The whole path, however long: a cut one would name another file.
    SetText(key, "GamePath", GetModuleFilePath());
    RegCloseKey(key);
}

void WriteFileTypeKeys() {
    const std::string module = GetModuleFilePath();
    // The number after the comma picks the icon: 0 for records, 1 for layouts. The extensions come
    // last, so a run that stops early does not point them at types whose keys are unfinished.
    const std::pair<std::string, std::string> keys[] = {
        {std::string(kProgId) + "\\DefaultIcon", module + ",0"},
        {std::string(kProgId) + "\\Shell\\Open\\Command", module + " \"%1\""},
        {std::string(kLayoutProgId) + "\\DefaultIcon", module + ",1"},
        {std::string(kLayoutProgId) + "\\Shell\\Open\\Command", module + " \"%1\""},
        {".jqr", kProgId},
        {".jqrd", kLayoutProgId},
    };
    for (const auto& [path, text] : keys) {
        HKEY key = nullptr;
        // An existing key is opened with write access alone; creation is tried only after that
        // fails.
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
            RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        // The result is kept so that the key is closed on the failure path as well.
        const LSTATUS set = SetText(key, nullptr, text);
        RegCloseKey(key);
        if (set != ERROR_SUCCESS) {
            return;
        }
    }
}

void WriteDesktopAssociation() {
    // Both files are written before a tool runs, since the tools index the folders the files lie
    // in. A failed write also returns false, and the next start tries again because the content
    // still differs.
    const bool desktopChanged =
        WriteFile("applications/Kestrin.StartGame.desktop", DesktopEntry(), true);
    const bool mimeChanged = WriteFile("mime/packages/Kestrin.StartGame.xml", MimePackage(), true);
    const std::pair<UINT, const char*> icons[] = {
        {127, "icons/hicolor/32x32/apps/kestrin-startgame.png"},
        {128, "icons/hicolor/32x32/mimetypes/kestrin-layout.png"},
    };
    for (const auto& [resource, file] : icons) {
        // Each icon stands alone: one that yields no PNG does not hold back the other. A changed
        // icon starts neither tool.
        if (const std::string png = IconPng(resource); !png.empty()) {
            WriteFile(file, png, true);
        }
    }
    if (mimeChanged) {
        RunTool({"update-mime-database", DataHomeFolder() + "/mime"});
    }
    if (desktopChanged) {
        RunTool({"update-desktop-database", DataHomeFolder() + "/applications"});
    }
}

void RegisterAtStart() {
    RegisterStartGameClass();
    WriteProgramValues();
    WriteFileTypeKeys();
    WriteDesktopAssociation();
}
