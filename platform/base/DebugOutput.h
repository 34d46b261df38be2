#pragma once
// The debugger output: trace lines that no user sees and no log file keeps. Lines go to the
// installed sink; by default they are dropped, unless the environment variable
// JUNQI_DEBUG_OUTPUT is set, in which case they are written to stderr as UTF-8.

#include <string>

class IDebugOutput {
public:
    virtual ~IDebugOutput() = default;
    virtual void Write(const std::string& gbkText) = 0;
};

// Installs a sink (not owned). nullptr restores the default.
void SetDebugOutput(IDebugOutput* sink);

void OutputDebugString(const char* gbkText);
// printf-style formatting of a GBK format text; the formatted line goes to OutputDebugString.
void DebugTrace(const char* gbkFormat, ...) __attribute__((format(printf, 1, 2)));
