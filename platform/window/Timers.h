#pragma once
// The timer table: one timer per (window, id), repeating with its period until killed. Setting
// a timer that exists re-arms it with the new period, counted from the moment of the call.
// Ticks are not queued: a timer that is late by more than a period fires once and then runs
// from that moment, so a busy loop never sees a burst of made-up ticks.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

class TimerTable {
public:
    struct Tick {
        HWND window;
        std::uintptr_t id;
    };

    // Periods below 10 ms are raised to 10 ms.
    void Set(HWND window, std::uintptr_t id, UINT periodMs, std::uint64_t nowMs);
    bool Kill(HWND window, std::uintptr_t id);
    void KillAll(HWND window);
    bool Has(HWND window, std::uintptr_t id) const;
    std::size_t Count() const { return m_timers.size(); }

    // The earliest due time, if any timer is set.
    std::optional<std::uint64_t> NextDue() const;
    // The timer that is due at nowMs, the earliest first (equal due times in the order they
    // were set), re-armed for its next tick; nothing when none is due.
    std::optional<Tick> TakeDue(std::uint64_t nowMs);

private:
    struct Timer {
        UINT period;
        std::uint64_t due;
        std::uint64_t order;
    };
    std::map<std::pair<HWND, std::uintptr_t>, Timer> m_timers;
    std::uint64_t m_nextOrder = 0;
};
