#include "platform/base/Clock.h"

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
