// Ini files from anywhere (the options file, a skin's config.ini), through both readers: the
// private-profile functions and CIniFile. The names looked up are the ones the file itself uses,
// so that the matching rules are reached; whatever the bytes, values come back bounded and
// terminated, and CIniFile's strings trimmed.
#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "app/IniFile.h"
#include "platform/files/PrivateProfile.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// Every lookup reads the file again: a few names keep the run fast.
constexpr std::size_t kNamesEach = 2;

struct Names {
    std::vector<std::string> sections;
    std::vector<std::string> keys;
};

// The first few "[section]" names and "key=" names of the input, as they stand (blanks and
// case kept: matching them is the readers' job), and one name no line holds.
Names NamesOf(std::string_view text) {
    Names names;
    std::size_t start = 0;
    while (start < text.size() &&
           (names.sections.size() < kNamesEach || names.keys.size() < kNamesEach)) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t open = line.find('[');
        const std::size_t close = line.find(']');
        const std::size_t equals = line.find('=');
        if (open != std::string_view::npos && close != std::string_view::npos && open < close &&
            names.sections.size() < kNamesEach)
            names.sections.emplace_back(line.substr(open + 1, close - open - 1));
        else if (equals != std::string_view::npos && names.keys.size() < kNamesEach)
            names.keys.emplace_back(line.substr(0, equals));
    }
    names.sections.emplace_back("absent section");
    names.keys.emplace_back("absent key");
    return names;
}

// Every pair of names through the string readers; the number and list readers, whose search is
// the same, only under the first section.
void PrivateProfile(const Names& names, const char* path) {
    for (const std::string& section : names.sections)
        for (const std::string& key : names.keys) {
            // Small enough that long values are cut; the byte past it shows an overrun.
            char buffer[17];
            buffer[16] = 0x7F;
            const DWORD copied = GetPrivateProfileString(section.c_str(), key.c_str(), " fallback ",
                                                         buffer, 16, path);
            FUZZ_CHECK(copied < 16 && buffer[copied] == '\0' && buffer[16] == 0x7F);
        }
    for (const std::string& key : names.keys)
        GetPrivateProfileInt(names.sections.front().c_str(), key.c_str(), -1, path);
}

void OwnReader(const Names& names, const char* folder, const char* stem) {
    CIniFile file;
    file.SetFolder(folder);
    file.SetFileName(stem);
    FUZZ_CHECK(file.OpenRead());
    for (const std::string& section : names.sections)
        for (const std::string& key : names.keys) {
            std::string value;
            if (file.ReadString(section.c_str(), key.c_str(), value))
                FUZZ_CHECK(value.empty() || (value.front() != ' ' && value.back() != ' '));
        }
    const char* section = names.sections.front().c_str();
    for (const std::string& key : names.keys) {
        int number = 0;
        RECT rect{};
        file.ReadInt(section, key.c_str(), number);
        file.ReadRect(section, key.c_str(), rect);
    }
    file.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzInputFile input("junqi-fuzz-ini", ".ini");
    // The readers take Windows-style paths: the same file as a folder ending in a backslash and
    // a stem (CIniFile), and as one path (the profile functions).
    static const auto [folder, stem, path] = [] {
        std::string windows = input.Path();
        for (char& c : windows)
            if (c == '/')
                c = '\\';
        const std::size_t slash = windows.rfind('\\');
        const std::string name = windows.substr(slash + 1);
        return std::tuple(windows.substr(0, slash + 1), name.substr(0, name.size() - 4), windows);
    }();
    if (!input.Write(data, size))
        return 0;
    const Names names = NamesOf(std::string_view(reinterpret_cast<const char*>(data), size));
    PrivateProfile(names, path.c_str());
    OwnReader(names, folder.c_str(), stem.c_str());
    return 0;
}
