/*
 * Starts other programs for WinExec: the command line is split into a path and at most one
 * argument, and the installed starter runs them. The default starter spawns the program directly,
 * without a shell, and leaves a detached thread to wait for its end. The count of running children
 * is shared between the starter and those threads.
 */
#include "platform/ui/ProgramStarter.h"

#include "platform/base/DebugOutput.h"
#include "platform/base/Gbk.h"
#include "platform/base/Path.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace {

CSpawnStarter& DefaultStarter() {
    // Never destroyed: reaper threads may still be waiting when the program's statics go.
    static CSpawnStarter* starter = new CSpawnStarter;
    return *starter;
}

IProgramStarter* g_starter = nullptr;

} // namespace

// Held by shared_ptr from the starter and from its waiting threads, so it outlives the starter
// while a child still runs. The mutex guards `running`.
struct CSpawnStarter::Children {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

CSpawnStarter::CSpawnStarter() : m_children(std::make_shared<Children>()) {}
CSpawnStarter::~CSpawnStarter() = default;

bool CSpawnStarter::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty())
        return false;
    // posix_spawn takes writable char pointers ending with a null one. They point into these
    // copies, so the copies must stay unchanged until the call is over.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& argument : copies)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    // The child starts with no blocked signals and default handlers, as if started by hand.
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
    // The path is used as given, with no search through PATH. The error comes as the return value,
    // not in errno.
    const int error = ::posix_spawn(&child, copies.front().c_str(), nullptr, &attributes,
                                    pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        DebugTrace("cannot start %s (%s)", copies.front().c_str(), std::strerror(error));
        return false;
    }
    {
        // Counted before the thread exists; otherwise a child that ends quickly could be
        // subtracted before it was added.
        std::lock_guard lock(m_children->mutex);
        ++m_children->running;
    }
    std::thread([children = m_children, child] {
        int status = 0;
        // Reaps the child so that it does not stay a zombie. An interrupted wait is repeated; any
        // other failure ends the loop, and the child is still counted off.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(children->mutex);
        --children->running;
        children->ended.notify_all();
    }).detach();
    return true;
}

// Returns at once when nothing is running, and false if children remain after the timeout.
bool CSpawnStarter::WaitForChildren(int timeoutMs) {
    std::unique_lock lock(m_children->mutex);
    return m_children->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return m_children->running == 0; });
}

void SetProgramStarter(IProgramStarter* starter) {
    g_starter = starter;
}

IProgramStarter& GetProgramStarter() {
    return g_starter ? *g_starter : DefaultStarter();
}

// Accepts a quoted path, alone or followed by a space and the rest, which stays one argument:
// "C:\a.exe" x y gives the converted path and "x y". A lone space after the quote gives an empty
// second argument. An unquoted, unclosed or empty path gives nullopt.
std::optional<std::vector<std::string>> SplitCommandLine(const char* gbkCommandLine) {
    if (!gbkCommandLine || gbkCommandLine[0] != '"')
        return std::nullopt;
    const std::string_view line(gbkCommandLine + 1);
    const std::size_t close = line.find('"');
    if (close == std::string_view::npos || close == 0)
        return std::nullopt;
    std::vector<std::string> argv{PosixPathFromWindows(line.substr(0, close))};
    std::string_view rest = line.substr(close + 1);
    if (rest.empty())
        return argv;
    if (rest.front() != ' ')
        return std::nullopt;
    argv.push_back(GbkToUtf8(rest.substr(1)));
    return argv;
}

// Success means the program was started, not that it has finished. An unusable command line and a
// failed start return the same code and differ only in the debug line.
UINT WinExec(LPCSTR gbkCommandLine, UINT) {
    const auto argv = SplitCommandLine(gbkCommandLine);
    if (!argv) {
        DebugTrace("WinExec: not a quoted program path: \"%s\"",
                   gbkCommandLine ? gbkCommandLine : "");
        return WINEXEC_FILE_NOT_FOUND;
    }
    if (!GetProgramStarter().Start(*argv)) {
        DebugTrace("WinExec: %s did not start", argv->front().c_str());
        return WINEXEC_FILE_NOT_FOUND;
    }
    return WINEXEC_STARTED;
}
