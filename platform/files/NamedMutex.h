#pragma once
// A named mutex between the user's processes: the name is a file in the runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder) that the owner holds locked with flock. The
// lock goes with its process however that ends, so a crashed owner never leaves the name taken.

#include <memory>
#include <string>

class NamedMutex {
public:
    // The mutex, owned by the caller; nullptr when another process owns it or the file cannot
    // be made.
    static std::unique_ptr<NamedMutex> Acquire(const std::string& name);
    // True while some process owns the mutex.
    static bool IsOwnedElsewhere(const std::string& name);

    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    // Releases the mutex.
    ~NamedMutex();

private:
    explicit NamedMutex(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor;
};

// The file that stands for a name (a POSIX path).
std::string NamedMutexFile(const std::string& name);
