/*
 * Reads the running program's path from /proc/self/exe, turns it into Windows form and keeps the
 * result for later calls. An override set through SetModuleFilePath takes precedence, and since
 * the folder and buffer calls both go through GetModuleFilePath, it reaches them too.
 */
#include "platform/files/Module.h"

#include "platform/base/Path.h"

#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

std::string& OverridePath() {
    static std::string path;
    return path;
}

// /proc/self/exe names the real program file, whatever the current directory or argv[0] is.
std::string RealExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts silently and adds no NUL, so a result that fills the buffer may be
        // incomplete and is retried at double size.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        if (buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string GetModuleFilePath() {
    if (!OverridePath().empty())
        return OverridePath();
    static const std::string path = WindowsPathFromPosix(RealExecutablePath());
    return path;
}

std::string GetModuleFolder() {
    const std::string path = GetModuleFilePath();
    const std::size_t last = LastGbkBackslash(path);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

DWORD GetModuleFileName(HMODULE, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0)
        return 0;
    const std::string path = GetModuleFilePath();
    // A 5-byte path needs size 6 to fit; with size 5 it is cut to 4 bytes plus the NUL, and 5 is
    // returned.
    if (path.size() < size) {
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    return size;
}

void SetModuleFilePath(const std::string& gbkPath) {
    OverridePath() = gbkPath;
}
