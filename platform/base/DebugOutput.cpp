/*
 * Formats trace lines and passes each to the installed sink as GBK, or else to stderr when the
 * environment asks for it.
 */
#include "platform/base/DebugOutput.h"

#include "platform/base/Gbk.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
IDebugOutput* g_sink = nullptr;
}

void SetDebugOutput(IDebugOutput* sink) {
    g_sink = sink;
}

void OutputDebugString(const char* gbkText) {
    if (!gbkText)
        return;
    if (g_sink) {
        g_sink->Write(gbkText);
        return;
    }
    // Read once, on the first line that finds no sink; later changes to the environment have no
    // effect.
    static const bool toStderr = std::getenv("JUNQI_DEBUG_OUTPUT") != nullptr;
    if (toStderr)
        std::fprintf(stderr, "%s\n", GbkToUtf8(gbkText).c_str());
}

void DebugTrace(const char* gbkFormat, ...) {
    va_list args;
    va_start(args, gbkFormat);
    // The measuring pass uses up its argument list, so it gets a copy.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, gbkFormat, copy);
    va_end(copy);
    if (length >= 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), gbkFormat, args);
        OutputDebugString(buffer.data());
    }
    va_end(args);
}
