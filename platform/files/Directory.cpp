/*
 * Maps the Windows folder and attribute calls onto POSIX mkdir, stat and chmod, converting each
 * path first and reducing the attributes to folder or file and the owner's write bit.
 */
#include "platform/files/Directory.h"

#include "platform/base/Path.h"

#include <sys/stat.h>
#include <unistd.h>

BOOL CreateDirectory(LPCSTR gbkPath, void*) {
    if (!gbkPath || !*gbkPath)
        return FALSE;
    return mkdir(PosixPathFromWindows(gbkPath).c_str(), 0777) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributes(LPCSTR gbkPath) {
    if (!gbkPath || !*gbkPath)
        return INVALID_FILE_ATTRIBUTES;
    const std::string path = PosixPathFromWindows(gbkPath);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(status.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return (status.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL SetFileAttributes(LPCSTR gbkPath, DWORD attributes) {
    if (!gbkPath || !*gbkPath)
        return FALSE;
    const std::string path = PosixPathFromWindows(gbkPath);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return FALSE;
    // Folders are left untouched but still count as success.
    if (S_ISDIR(status.st_mode))
        return TRUE;
    mode_t mode = status.st_mode & 07777;
    // The other permission bits stay as they were: 0664 becomes 0464 when read-only is set, and
    // 0664 again when it is cleared.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    return chmod(path.c_str(), mode) == 0 ? TRUE : FALSE;
}

BOOL PathIsDirectory(LPCSTR gbkPath) {
    // Compared for equality because INVALID_FILE_ATTRIBUTES has all bits set, so a bit test would
    // take a missing path for a folder.
    return GetFileAttributes(gbkPath) == FILE_ATTRIBUTE_DIRECTORY ? TRUE : FALSE;
}
