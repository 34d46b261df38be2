#pragma once
// The fuzz input handed to a reader that takes a path: one file per process, rewritten for
// every input. It lives in memory (/dev/shm) where the host has that: a disk file truncated and
// rewritten on every input makes each run wait on the disk (ext4 flushes such a file when it is
// closed), which costs two orders of magnitude of speed on a busy machine.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class FuzzInputFile {
public:
    // name is the file's stem, extension includes its dot (".jqr").
    FuzzInputFile(const char* name, const char* extension) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        m_path =
            (folder / (std::string(name) + "-" + std::to_string(getpid()) + extension)).string();
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    ~FuzzInputFile() { std::remove(m_path.c_str()); }

    const char* Path() const { return m_path.c_str(); }

    // False if the file could not be written whole; the input is then skipped.
    bool Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }

private:
    std::string m_path;
};
