#pragma once
// Opening an address (a web page, a file) with the desktop's own program for it. Game code calls
// OpenWithDesktop, or ShellExecute (platform/ui/ShellExecute.h), which comes here; what actually
// starts a program is the installed opener. By default that is the process's CXdgOpener, so the
// program needs no set-up; tests install a recorder (platform/testing/RecordingDesktopOpener.h).
//
// The address always reaches the opener as one argument of its own: no shell ever sees it.

#include "platform/ui/ProgramStarter.h"

#include <string>

class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    // Starts the desktop's program for the GBK address and returns at once; true when a program
    // was started (not whether the page later loads).
    virtual bool Open(const std::string& gbkAddress) = 0;
};

// Installs an opener (not owned; it must outlive its use). nullptr restores the default.
void SetDesktopOpener(IDesktopOpener* opener);
IDesktopOpener& GetDesktopOpener();

// Hands the address to the installed opener. An address that is missing or empty, or that starts
// with '-' (which the opener would read as an option of its own), starts nothing and writes one
// debug line. Returns what the opener returned, false for a refused address.
bool OpenWithDesktop(const char* gbkAddress);

// Starts "xdg-open <address>", the address converted to UTF-8, with posix_spawn; the first
// xdg-open on PATH is used, looked up at each call. The opener is not waited for: a thread of the
// layer reaps it when it ends, so no child is left as a zombie. Without an xdg-open on PATH, or
// when the start fails, nothing starts and one debug line says so.
class CXdgOpener final : public IDesktopOpener {
public:
    CXdgOpener();
    ~CXdgOpener() override;

    bool Open(const std::string& gbkAddress) override;

    // Waits until every program this opener started has ended and been reaped, at most
    // `timeoutMs` milliseconds of real time. True when none is left running.
    bool WaitForChildren(int timeoutMs);

private:
    CSpawnStarter m_starter;
};
