/*
 * Answers the one shell request it knows, opening an address in the browser, by passing the
 * address to OpenWithDesktop, and refuses any other verb or program with a debug line.
 */
#include "platform/ui/ShellExecute.h"

#include "platform/base/DebugOutput.h"
#include "platform/ui/DesktopOpener.h"

#include <strings.h>

namespace {

// Any number above 32 reads as started.
constexpr std::uintptr_t kStarted = 42;

// The handle just carries a number and must not be dereferenced.
HINSTANCE Answer(std::uintptr_t value) {
    return reinterpret_cast<HINSTANCE>(value);
}

// Points into `path`; a path ending in a separator gives an empty name.
const char* FileName(const char* path) {
    const char* name = path;
    for (const char* at = path; *at; ++at) {
        if (*at == '\\' || *at == '/')
            name = at + 1;
    }
    return name;
}

} // namespace

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
    const bool open = !operation || ::strcasecmp(operation, "open") == 0;
    if (!open || !file || ::strcasecmp(FileName(file), "iexplore.exe") != 0) {
        DebugTrace("ShellExecute: nothing to run \"%s\" on \"%s\"", operation ? operation : "open",
                   file ? file : "");
        return Answer(SE_ERR_NOASSOC);
    }
    return Answer(OpenWithDesktop(parameters) ? kStarted : SE_ERR_FNF);
}
