#pragma once
// Starting a program by a Windows command line (WinExec). The command line is never given to a
// shell: it is taken apart into an argument vector and the program is started directly.
//
// The form taken: a double quote, the program's Windows-style GBK path, a double quote, a blank
// and the rest. argv[0] is the program's path mapped to its POSIX path; argv[1] is all of the
// rest as one argument, converted from GBK to UTF-8 (tolerantly) and otherwise unchanged. A
// command line without the rest gives argv[0] alone. Any other form starts nothing.
//
// What actually starts a program is the installed starter: by default the process's
// CSpawnStarter; tests install a recorder.

#include "platform/base/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IProgramStarter {
public:
    virtual ~IProgramStarter() = default;
    // Starts the program argv[0] (a POSIX path) with the arguments (UTF-8) and returns at once;
    // true when it was started.
    virtual bool Start(const std::vector<std::string>& argv) = 0;
};

// Installs a starter (not owned; it must outlive its use). nullptr restores the default.
void SetProgramStarter(IProgramStarter* starter);
IProgramStarter& GetProgramStarter();

// The argument vector of a command line of the form above; nullopt for any other form.
std::optional<std::vector<std::string>> SplitCommandLine(const char* gbkCommandLine);

constexpr UINT WINEXEC_STARTED = 33;       // above 31: started
constexpr UINT WINEXEC_FILE_NOT_FOUND = 2; // also given for a command line of another form

// Starts the command line through the installed starter. The show state is accepted and not
// used. A failed start writes one debug line.
UINT WinExec(LPCSTR gbkCommandLine, UINT showCommand);

// Starts programs with posix_spawn. Nothing waits for them: a thread of the layer reaps each
// child when it ends, so none is left as a zombie.
class CSpawnStarter final : public IProgramStarter {
public:
    CSpawnStarter();
    ~CSpawnStarter() override;

    bool Start(const std::vector<std::string>& argv) override;

    // Waits until every program this starter started has ended and been reaped, at most
    // `timeoutMs` milliseconds of real time. True when none is left running.
    bool WaitForChildren(int timeoutMs);

private:
    struct Children;
    std::shared_ptr<Children> m_children;
};
