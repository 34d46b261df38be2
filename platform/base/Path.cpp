#include "platform/base/Path.h"

#include "platform/base/Gbk.h"

#include <algorithm>

std::string PosixPathFromWindows(std::string_view gbkPath) {
    std::string path = GbkToUtf8(gbkPath);
    // In UTF-8 a byte 0x5C is always the backslash itself.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WindowsPathFromPosix(std::string_view utf8Path) {
    std::string path = Utf8ToGbk(utf8Path);
    // GBK trail bytes can be 0x5C but never 0x2F, so every slash byte is a separator.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::size_t LastGbkBackslash(std::string_view gbkPath) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < gbkPath.size(); ++i) {
        const auto byte = static_cast<unsigned char>(gbkPath[i]);
        if (IsGbkLeadByte(byte) && i + 1 < gbkPath.size()) {
            ++i;
            continue;
        }
        if (byte == '\\')
            last = i;
    }
    return last;
}

bool EndsWithGbkBackslash(std::string_view gbkPath) {
    return !gbkPath.empty() && LastGbkBackslash(gbkPath) == gbkPath.size() - 1;
}
