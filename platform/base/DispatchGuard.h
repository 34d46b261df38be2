#pragma once
// The layer's dispatch boundary. Wherever the layer calls into game code from its loop or from
// Qt (a posted or sent message, input, a paint, a timer, a socket event, any Qt event), the call
// runs guarded: an exception it throws is written to the debug output, with the boundary's name
// and the exception's text, and goes no further. The failed handler loses the rest of its own
// work; the loop, the other windows and Qt's event dispatch go on as if it had returned.
//
// One kind passes every boundary: WatchdogExpired, which only the tests' watchdogs throw (on the
// manual clock, when a loop could never end), so that a stuck test fails instead of hanging.

#include <stdexcept>
#include <utility>

class WatchdogExpired : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace dispatch_guard_detail {
// Traces the exception being handled (call from inside a catch block).
void TraceCurrentException(const char* boundary);
} // namespace dispatch_guard_detail

// Runs `call()`; false when it threw (and the exception was traced). `boundary` names the kind
// of call in the trace ("timer", "socket event", ...).
template <class Call> bool CallGuarded(const char* boundary, Call&& call) {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (const WatchdogExpired&) {
        throw;
    } catch (...) {
        dispatch_guard_detail::TraceCurrentException(boundary);
        return false;
    }
}
