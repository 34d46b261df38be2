/*
 * Keeps timers in a map sorted by window and id, each with its period, its next due time and a
 * running order number. Set and TakeDue both write a new due time and order, so among timers due
 * at the same moment the one armed longest ago goes first. The caller passes in the time; no clock
 * is read here.
 */
#include "platform/window/Timers.h"

#include <algorithm>

namespace {
constexpr UINT minimumPeriodMs = 10;
}

void TimerTable::Set(HWND window, std::uintptr_t id, UINT periodMs, std::uint64_t nowMs) {
    const UINT period = std::max(periodMs, minimumPeriodMs);
    m_timers[{window, id}] = Timer{period, nowMs + period, m_nextOrder++};
}

bool TimerTable::Kill(HWND window, std::uintptr_t id) {
    return m_timers.erase({window, id}) > 0;
}

void TimerTable::KillAll(HWND window) {
    // Keys sort by window before id, so id 0 is the lowest key this window can have and its timers
    // follow in one run.
    auto it = m_timers.lower_bound({window, 0});
    while (it != m_timers.end() && it->first.first == window) {
        it = m_timers.erase(it);
    }
}

bool TimerTable::Has(HWND window, std::uintptr_t id) const {
    return m_timers.count({window, id}) > 0;
}

std::optional<std::uint64_t> TimerTable::NextDue() const {
    std::optional<std::uint64_t> next;
    for (const auto& [key, timer] : m_timers) {
        if (!next || timer.due < *next) {
            next = timer.due;
        }
    }
    return next;
}

std::optional<TimerTable::Tick> TimerTable::TakeDue(std::uint64_t nowMs) {
    auto best = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.due > nowMs) {
            continue;
        }
        if (best == m_timers.end() || it->second.due < best->second.due ||
            (it->second.due == best->second.due && it->second.order < best->second.order)) {
            best = it;
        }
    }
    if (best == m_timers.end()) {
        return std::nullopt;
    }
    // Re-armed from its own due time, which keeps the phase (a manual clock stops exactly
    // there); a timer late by a whole period or more starts again from now instead.
    Timer& timer = best->second;
    // With due 100 and period 50, a tick taken at 120 is next due at 150; one taken at 170 is next
    // due at 220.
    timer.due = timer.due + timer.period > nowMs ? timer.due + timer.period : nowMs + timer.period;
    timer.order = m_nextOrder++;
    return Tick{best->first.first, best->first.second};
}
