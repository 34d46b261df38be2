#pragma once
// The clock that drives timers, double-click detection and message times. The program runs on
// SteadyClock (real, monotonic time); tests install a ManualClock and move it themselves, so no
// test ever waits on real time.

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; never decreases.
    virtual std::uint64_t NowMs() const = 0;
    // True for a clock that only moves when told to. A message loop that runs out of work on
    // such a clock asks its idle handler (platform/window/MessageLoop.h) instead of waiting.
    virtual bool IsManual() const { return false; }
    // Lets `ms` pass on this clock while the caller waits (Sleep below).
    virtual void Pause(std::uint64_t ms);
};

class SteadyClock final : public IClock {
public:
    std::uint64_t NowMs() const override;
};

class ManualClock final : public IClock {
public:
    std::uint64_t NowMs() const override { return m_now; }
    bool IsManual() const override { return true; }
    // The time passes at once: nothing can happen on a manual clock while its thread waits.
    void Pause(std::uint64_t ms) override { m_now += ms; }
    // Moving backwards is ignored: the clock never decreases.
    void SetMs(std::uint64_t now) {
        if (now > m_now) {
            m_now = now;
        }
    }
    void AdvanceMs(std::uint64_t delta) { m_now += delta; }

private:
    std::uint64_t m_now = 1000;
};

// The clock in use (SteadyClock unless one was installed). The installed clock is not owned and
// must outlive its use; nullptr restores the steady clock.
IClock& GetClock();
void InstallClock(IClock* clock);

// Holds the game thread for `milliseconds` on the clock in use: a real pause on the steady clock,
// an instant step on a manual one, so a test never waits. Nothing is dispatched meanwhile; timers
// that fell due fire once the caller is back in a message loop.
void Sleep(std::uint32_t milliseconds);
