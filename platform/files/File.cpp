#include "platform/files/File.h"

#include "platform/base/Path.h"

#include <sys/stat.h>
#include <unistd.h>

bool CFile::Open(const char* gbkPath, UINT flags) {
    Close();
    if (!gbkPath)
        return false;
    const std::string path = PosixPathFromWindows(gbkPath);
    if ((flags & (modeWrite | modeReadWrite | modeCreate)) != 0) {
        // The read-only attribute (GetFileAttributes) refuses every writer, an administrator too;
        // the superuser would otherwise empty a read-only file by creating it anew.
        struct stat status {};
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            (status.st_mode & S_IWUSR) == 0)
            return false;
    }
    const char* mode = "rb";
    if (flags & modeCreate)
        mode = (flags & modeReadWrite) ? "w+b" : "wb";
    else if (flags & modeReadWrite)
        mode = "r+b";
    else if (flags & modeWrite)
        mode = "r+b";
    m_file = std::fopen(path.c_str(), mode);
    if (m_file) {
        // A folder opens as a FILE on Linux; it is no file to read or write.
        struct stat status {};
        if (fstat(fileno(m_file), &status) != 0 || !S_ISREG(status.st_mode))
            Close();
    }
    return m_file != nullptr;
}

UINT CFile::Read(void* buffer, UINT count) {
    return m_file ? static_cast<UINT>(std::fread(buffer, 1, count, m_file)) : 0;
}

bool CFile::Write(const void* buffer, UINT count) {
    return m_file && std::fwrite(buffer, 1, count, m_file) == count;
}

std::uint64_t CFile::GetLength() const {
    struct stat status {};
    if (!m_file || fstat(fileno(m_file), &status) != 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

void CFile::Close() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool SetCurrentDirectory(const char* gbkPath) {
    return gbkPath && chdir(PosixPathFromWindows(gbkPath).c_str()) == 0;
}
