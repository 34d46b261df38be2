#pragma once
// The shell's "open" verb, as the game uses it: ShellExecute(NULL, "open", "IExplore.exe", url,
// NULL, SW_SHOWNORMAL) shows a web page. The browser program named is the desktop's default
// browser here: the parameters go, as one address, to OpenWithDesktop (platform/ui/
// DesktopOpener.h), which refuses an empty address or one starting with '-'.

#include "platform/base/WinTypes.h"

#include <cstdint>

// The module handle type of the drawing layer's resources (platform/gdi/Resources.h); the shell
// answers with a number in it.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

// The answer, read as a number (reinterpret_cast<std::uintptr_t>): above 32 means the program was
// started. Otherwise: SE_ERR_FNF when nothing was started (no address, a refused one, or no
// opener), SE_ERR_NOASSOC for a verb or program other than "open" on the browser.
constexpr std::uintptr_t SE_ERR_FNF = 2;
constexpr std::uintptr_t SE_ERR_NOASSOC = 31;

// `operation` null means "open". `file` is matched by its name after the last '\' or '/',
// ignoring case. `directory` and `showCommand` do not change how a browser is started.
HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                       LPCSTR directory, int showCommand);
