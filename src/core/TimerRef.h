#pragma once

#include <cstdint>
#include <functional>

class Timer;

// A holder's handle to a timer of the pool: the timer plus the generation it was handed out in. Once the
// timer goes back to the free list the handle is stale: Get() reads null and every call is ignored and
// logged, so a late call by an old holder never touches the timer's next holder.
class TimerRef {
public:
    TimerRef() = default;
    TimerRef(Timer* target, std::uint32_t handedOutGeneration) : timer(target), generation(handedOutGeneration) {}

    // The timer while this handle is current, else null.
    Timer* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    void Reset() { *this = TimerRef(); }

    bool operator==(const TimerRef& other) const { return timer == other.timer && generation == other.generation; }

    // Forwarded to the timer while the handle is current; the start calls return the same handle.
    TimerRef StartTimer(double seconds, bool isCountDown, std::function<void()> onTimerEnd = nullptr,
                        double interimTriggerSeconds = 0.0, std::function<void()> onInterimTimeReached = nullptr,
                        bool useAlternateVisibleTimer = true) const;
    TimerRef StartTimer(double startTime, double endTime, bool isCountDown, std::function<void()> onTimerEnd,
                        double interimTriggerSeconds = 0.0, std::function<void()> onInterimTimeReached = nullptr,
                        bool useAlternateVisibleTimer = true) const;
    void CancelTimer() const;
    void AddTime(double seconds) const;
    void SetTimeLeft(double seconds) const;
    float GetCurrentSeconds() const;
    float GetProgress(double fullValue) const;
    bool IsRunning() const;
    bool IsStarted() const;

private:
    Timer* Checked(const char* operation) const;

    Timer* timer = nullptr;
    std::uint32_t generation = 0;
};
