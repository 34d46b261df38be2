/*
 * Maps a name to a lock file and holds an flock on it through an open descriptor for as long as
 * the NamedMutex object lives. The file stays on disk after release, so the lock, not the file's
 * presence, shows ownership.
 */
#include "platform/files/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace {

int OpenLockFile(const std::string& name) {
    // O_CLOEXEC keeps the descriptor out of programs started with exec, which would otherwise hold
    // the lock on after the owner closed it.
    return ::open(NamedMutexFile(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

} // namespace

std::string NamedMutexFile(const std::string& name) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || *folder == '\0') {
        folder = std::getenv("TMPDIR");
    }
    if (folder == nullptr || *folder == '\0') {
        folder = "/tmp";
    }
    return std::string(folder) + "/" + name + ".mutex";
}

std::unique_ptr<NamedMutex> NamedMutex::Acquire(const std::string& name) {
    const int descriptor = OpenLockFile(name);
    if (descriptor < 0) {
        return nullptr;
    }
    // LOCK_NB makes a taken name fail at once instead of waiting for its owner.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<NamedMutex>(new NamedMutex(descriptor));
}

bool NamedMutex::IsOwnedElsewhere(const std::string& name) {
    const int descriptor = OpenLockFile(name);
    if (descriptor < 0) {
        return false;
    }
    const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor); // closing gives the probe's lock back
    return !free;
}

NamedMutex::~NamedMutex() {
    ::close(m_descriptor);
}
