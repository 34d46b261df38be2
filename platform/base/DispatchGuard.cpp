/*
 * Turns the exception being handled into one debug line, with its text when it is a
 * std::exception.
 */
#include "platform/base/DispatchGuard.h"

#include "platform/base/DebugOutput.h"

#include <exception>

namespace dispatch_guard_detail {

void TraceCurrentException(const char* boundary) {
    try {
        // Rethrown only to learn its type; with no exception in flight this would terminate the
        // program.
        throw;
    } catch (const std::exception& exception) {
        DebugTrace("exception in a %s handler, dropped at the dispatch boundary: %s", boundary,
                   exception.what());
    } catch (...) {
        DebugTrace("exception in a %s handler, dropped at the dispatch boundary: not a "
                   "std::exception",
                   boundary);
    }
}

} // namespace dispatch_guard_detail
