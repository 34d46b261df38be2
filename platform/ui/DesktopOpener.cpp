/*
 * Turns an address into a running desktop program. OpenWithDesktop screens the address and passes
 * it to the opener installed through g_opener, or to the built-in one. That one searches PATH,
 * converts the address from GBK to UTF-8 and has its starter launch the program.
 */
#include "platform/ui/DesktopOpener.h"

#include "platform/base/DebugOutput.h"
#include "platform/base/Gbk.h"

#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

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
        // Without a further colon, find gives npos and substr takes the whole rest, so the last
        // folder is still tried before the loop returns. "/a::/b" yields "/a", the empty entry and
        // "/b".
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        candidate.assign(folder.empty() ? std::string_view(".") : folder);
        candidate.push_back('/');
        candidate.append(name);
        struct stat status {};
        // A folder can pass the X_OK test too, so S_ISREG keeps a directory of that name from
        // being picked.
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

CXdgOpener::CXdgOpener() = default;

CXdgOpener::~CXdgOpener() = default;

bool CXdgOpener::Open(const std::string& gbkAddress) {
    // Tested again here because GetDesktopOpener lets a caller reach Open without going through
    // OpenWithDesktop; front() also needs a non-empty string.
    if (gbkAddress.empty() || gbkAddress.front() == '-') {
        DebugTrace("%s: refused address \"%s\"", kOpenerName, gbkAddress.c_str());
        return false;
    }
    const std::string program = FindOnPath(kOpenerName);
    if (program.empty()) {
        DebugTrace("%s: not found on PATH, \"%s\" not opened", kOpenerName, gbkAddress.c_str());
        return false;
    }
    if (!m_starter.Start({program, GbkToUtf8(gbkAddress)})) {
        DebugTrace("%s: \"%s\" not opened", kOpenerName, gbkAddress.c_str());
        return false;
    }
    return true;
}

bool CXdgOpener::WaitForChildren(int timeoutMs) {
    return m_starter.WaitForChildren(timeoutMs);
}

void SetDesktopOpener(IDesktopOpener* opener) {
    g_opener = opener;
}

IDesktopOpener& GetDesktopOpener() {
    // The default opener is made only when a call first finds none installed.
    return g_opener ? *g_opener : DefaultOpener();
}

bool OpenWithDesktop(const char* gbkAddress) {
    if (!gbkAddress || gbkAddress[0] == '\0' || gbkAddress[0] == '-') {
        DebugTrace("%s: refused address \"%s\"", kOpenerName, gbkAddress ? gbkAddress : "");
        return false;
    }
    return GetDesktopOpener().Open(gbkAddress);
}
