#pragma once
// CFile: a binary file of the class library, opened by a Windows-style GBK path (converted to
// the POSIX path at the call). Relative paths resolve against the current directory.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,     // create, or truncate an existing file
        shareDenyWrite = 0x0020, // accepted for the callers' sake; files are not locked here
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() { Close(); }

    // False when the file cannot be opened (or created). A file with the read-only attribute
    // (Directory.h) opens for reading only, whoever the user is, and keeps its bytes.
    bool Open(const char* gbkPath, UINT flags);
    // Reads up to `count` bytes; returns how many were read (0 at the end).
    UINT Read(void* buffer, UINT count);
    // False when not every byte could be written.
    bool Write(const void* buffer, UINT count);
    std::uint64_t GetLength() const;
    bool IsOpen() const { return m_file != nullptr; }
    void Close();

private:
    std::FILE* m_file = nullptr;
};

// The process's current directory, as a Windows-style GBK path.
bool SetCurrentDirectory(const char* gbkPath);
