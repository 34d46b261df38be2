#include "platform/base/Clock.h"

#include <cerrno>
#include <time.h>

std::uint64_t SteadyClock::NowMs() const {
    // <chrono> does not compile with the GBK execution character set, so the monotonic clock
    // is read directly.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

namespace {
SteadyClock g_steadyClock;
IClock* g_clock = &g_steadyClock;
} // namespace

IClock& GetClock() {
    return *g_clock;
}

void InstallClock(IClock* clock) {
    g_clock = clock != nullptr ? clock : &g_steadyClock;
}

void IClock::Pause(std::uint64_t ms) {
    timespec rest{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal cuts the wait short; what is left of it is waited for again.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

void Sleep(std::uint32_t milliseconds) {
    GetClock().Pause(milliseconds);
}
