/*
 * Holds the process-wide options and moves them between the globals and the ini file. Loading
 * starts from the current values, so keys that are not found change nothing, and then fills in
 * empty paths. Saving writes the same keys under the same section, so both functions must change
 * together.
 */
#include "app/GameOptions.h"

#include "app/IniFile.h"
#include "model/ResumeManager.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/Path.h"
#include "platform/files/Module.h"

std::uint8_t SoundOn = 1;
std::uint8_t ShowOnTop = 0;
std::int16_t SaveType = 1;
std::string PictureDllPath;

namespace {

constexpr const char* kSection = "reverovazodevizi";
constexpr const char* kOptionsName = "chnGame";

// The folder above the executable's: its path cut before the last backslash twice. The whole
// path is used, however long it is.
std::string ParentOfExecutableFolder() {
    // For C:\hall\game\x.exe the cuts leave C:\hall\game and then C:\hall, and the result is
    // C:\hall\. The GBK-aware search matters because the second byte of a GBK character can equal
    // a backslash.
    std::string path = GetModuleFilePath();
    for (int cut = 0; cut < 2; ++cut) {
        const std::size_t last = LastGbkBackslash(path);
        if (last == std::string::npos)
            break;
        path.erase(last);
    }
    if (!EndsWithGbkBackslash(path))
        path += '\\';
    return path;
}

} // namespace

bool LoadGameOptions() {
    const std::string folder = GetModuleFolder();
    CIniFile file;
    file.SetFolder(folder);
    file.SetFileName(kOptionsName);
    if (file.OpenRead()) {
        // The readers fill a bool or an int, so each option passes through a local that starts
        // with its current value.
        bool flag = SoundOn != 0;
        if (file.ReadBool(kSection, "sound", flag))
            SoundOn = flag ? 1 : 0;
        flag = ShowOnTop != 0;
        if (file.ReadBool(kSection, "showontop", flag))
            ShowOnTop = flag ? 1 : 0;
        int saveType = SaveType;
        file.ReadInt(kSection, "savetype", saveType);
        SaveType = static_cast<std::int16_t>(saveType);
        file.ReadString(kSection, "manualpath", ManualPath);
        file.ReadString(kSection, "dllfilename", PictureDllPath);
        if (PictureDllPath.empty())
            PictureDllPath = ParentOfExecutableFolder() + kPictureStyleFolder + kPictureLibraryName;
        file.Close();
    }
    // This stands outside the block above so that the layout folder is set even when the file did
    // not open.
    if (ManualPath.empty()) {
        std::string base = folder;
        if (!EndsWithGbkBackslash(base))
            base += '\\';
        ManualPath = base + "经典布局\\";
    }
    OutputDebugString(ManualPath.c_str());
    return true;
}

bool SaveGameOptions() {
    CIniFile file;
    file.SetFolder(GetModuleFolder());
    file.SetFileName(kOptionsName);
    if (!file.OpenWrite())
        return true;
    // The section goes first, since the writes after it name only their keys.
    file.WriteSection(kSection);
    file.WriteBool("sound", SoundOn != 0);
    file.WriteBool("showontop", ShowOnTop != 0);
    file.WriteInt("savetype", SaveType);
    file.WriteString("manualpath", ManualPath);
    file.WriteString("dllfilename", PictureDllPath);
    file.Close();
    return true;
}

void ResetGameOptions() {
    SoundOn = 1;
    ShowOnTop = 0;
    SaveType = 1;
    // An empty path makes the next LoadGameOptions work out the default again.
    ManualPath.clear();
    PictureDllPath.clear();
}
