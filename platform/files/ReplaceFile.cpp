/*
 * Writes the new contents to a sibling file and renames it over the target only once both the
 * write and the close have succeeded.
 */
#include "platform/files/ReplaceFile.h"

#include <cstdio>

bool ReplaceFileContents(const std::string& posixPath, std::string_view contents) {
    const std::size_t slash = posixPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string temporary =
        posixPath.substr(0, nameStart) + "." + posixPath.substr(nameStart) + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Buffered bytes may fail to reach the file only at the close, so fclose runs even after a
    // short write.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), posixPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
