/*
 * Looks up one value in an ini file by reading the whole file into memory and scanning it line by
 * line. Both public calls go through FindValue and fall back to the caller's default when it
 * reports nothing found; they differ only in how they hand the text back. Nothing is cached, so
 * each lookup sees the file as it is on disk at that moment.
 */
#include "platform/files/PrivateProfile.h"
#include "platform/base/Gbk.h"

#include "platform/base/Path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaximumFileBytes = 4u << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    // A trailing CR goes too, which is what makes CR LF files read like LF files once the lines
    // are split at LF.
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// ASCII letters compare without case; every other byte, GBK pairs included, must be equal. A
// GBK trail byte in the A-Z range is compared as it is.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        // A pair is compared as two raw bytes and skipped whole; otherwise a trail byte between
        // 0x41 and 0x5A would be folded as if it were a letter.
        if (IsGbkLeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool ReadProfileFile(LPCSTR gbkFileName, std::string& text) {
    if (!gbkFileName || !*gbkFileName)
        return false;
    const std::string path = PosixPathFromWindows(gbkFileName);
    struct stat status {};
    // The size is checked before the file is opened, and only a regular file passes, so a folder
    // or a pipe counts as missing.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > kMaximumFileBytes)
        return false;
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return false;
    text.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    return true;
}

// Finds the value of key in section; false when the file, the section or the key is missing.
bool FindValue(LPCSTR section, LPCSTR key, LPCSTR gbkFileName, std::string& value) {
    if (!section || !key)
        return false;
    std::string text;
    if (!ReadProfileFile(gbkFileName, text))
        return false;
    const std::string_view wantedSection = TrimBlanks(section);
    const std::string_view wantedKey = TrimBlanks(key);
    // The views point into text, so the result has to be copied into value before this function
    // returns.
    std::string_view rest = text;
    bool inSection = false;
    bool sectionSeen = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        line = TrimBlanks(line);
        if (!line.empty() && line.front() == '[') {
            if (sectionSeen)
                return false; // only the first section of that name is searched
            const std::size_t close = line.find(']');
            // For "[Main]" the bracket closes at index 5, so 4 characters from index 1 are taken.
            // Without a closing bracket the rest of the line is the name.
            const std::string_view name =
                TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            inSection = SameName(name, wantedSection);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        // The line is split at its first equals sign, so "a=b=c" gives key "a" and value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        if (!SameName(TrimBlanks(line.substr(0, equals)), wantedKey))
            continue;
        std::string_view found = TrimBlanks(line.substr(equals + 1));
        // Needing two characters keeps a lone quote as it is. Blanks inside the quotes survive,
        // because trimming came first.
        if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') &&
            found.back() == found.front())
            found = found.substr(1, found.size() - 2);
        value.assign(found);
        // An empty value, as in "key=", still counts as found, so the caller's default is not used
        // for it.
        return true;
    }
    return false;
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR gbkFileName) {
    if (!buffer || size == 0)
        return 0;
    std::string value;
    if (!FindValue(section, key, gbkFileName, value)) {
        std::string_view fallback = defaultValue ? defaultValue : "";
        while (!fallback.empty() && IsBlank(fallback.back()))
            fallback.remove_suffix(1);
        value.assign(fallback);
    }
    // One byte is kept for the NUL: "hello" with size 4 gives "hel" and returns 3.
    const std::size_t copied = value.size() < size ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), copied);
    buffer[copied] = '\0';
    return static_cast<DWORD>(copied);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR gbkFileName) {
    std::string value;
    if (!FindValue(section, key, gbkFileName, value))
        return static_cast<UINT>(defaultValue);
    // Digits beyond the range of an int saturate instead of overflowing.
    const long long parsed = std::strtoll(value.c_str(), nullptr, 10);
    if (parsed > 0x7FFFFFFFLL)
        return 0x7FFFFFFFu;
    if (parsed < -0x7FFFFFFFLL - 1)
        return 0x80000000u;
    // Negative numbers come back in two's complement, so "-5" returns 0xFFFFFFFB and a caller gets
    // -5 by casting to int.
    return static_cast<UINT>(static_cast<int>(parsed));
}
