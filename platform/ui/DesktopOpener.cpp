#include "platform/ui/DesktopOpener.h"

#include "platform/base/DebugOutput.h"
#include "platform/base/Gbk.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kOpenerName = "xdg-open";

// The first executable regular file called `name` in the folders of PATH; an empty entry is the
// current folder, as the shell reads it.
std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string_view rest(path);
    std::string candidate;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        candidate.assign(folder.empty() ? std::string_view(".") : folder);
        candidate.push_back('/');
        candidate.append(name);
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

CXdgOpener& DefaultOpener() {
    // Never destroyed: reaper threads may still be waiting when the program's statics go.
    static CXdgOpener* opener = new CXdgOpener;
    return *opener;
}

IDesktopOpener* g_opener = nullptr;

} // namespace

struct CXdgOpener::Children {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

CXdgOpener::CXdgOpener() : m_children(std::make_shared<Children>()) {}

CXdgOpener::~CXdgOpener() = default;

bool CXdgOpener::Open(const std::string& gbkAddress) {
    if (gbkAddress.empty() || gbkAddress.front() == '-') {
        DebugTrace("%s: refused address \"%s\"", kOpenerName, gbkAddress.c_str());
        return false;
    }
    const std::string program = FindOnPath(kOpenerName);
    if (program.empty()) {
        DebugTrace("%s: not found on PATH, \"%s\" not opened", kOpenerName, gbkAddress.c_str());
        return false;
    }
    std::string address = GbkToUtf8(gbkAddress);
    std::string name = kOpenerName;
    char* argv[] = {name.data(), address.data(), nullptr};

    // The child starts with no blocked signals and the default handlers of the signals a test
    // framework or the layer might have changed, so the browser behaves as if started from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int error = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        DebugTrace("%s: cannot start %s (%s), \"%s\" not opened", kOpenerName, program.c_str(),
                   std::strerror(error), gbkAddress.c_str());
        return false;
    }

    {
        std::lock_guard lock(m_children->mutex);
        ++m_children->running;
    }
    std::thread([children = m_children, child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(children->mutex);
        --children->running;
        children->ended.notify_all();
    }).detach();
    return true;
}

bool CXdgOpener::WaitForChildren(int timeoutMs) {
    std::unique_lock lock(m_children->mutex);
    return m_children->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return m_children->running == 0; });
}

void SetDesktopOpener(IDesktopOpener* opener) {
    g_opener = opener;
}

IDesktopOpener& GetDesktopOpener() {
    return g_opener ? *g_opener : DefaultOpener();
}

bool OpenWithDesktop(const char* gbkAddress) {
    if (!gbkAddress || gbkAddress[0] == '\0' || gbkAddress[0] == '-') {
        DebugTrace("%s: refused address \"%s\"", kOpenerName, gbkAddress ? gbkAddress : "");
        return false;
    }
    return GetDesktopOpener().Open(gbkAddress);
}
