#pragma once

#include "core/TimerPool.h"

#include <cstdint>
#include <functional>
#include <string>

// One count-down or count-up clock of the pool, with an end callback, one interim callback and a display
// clock that screens read. The display clock runs at its own speed so that a corrected timer glides to the
// target together with the real clock instead of jumping; ends and interims use the real clock only.
class Timer {
public:
    enum class TimerFormat : std::int32_t { DDHHMM = 0, HHMMSS = 1, HHMM = 2, MMSS = 3 };

    explicit Timer(TimerPool::TimerType kind);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    Timer& StartTimer(double seconds, bool countDown, std::function<void()> onTimerEnd = nullptr,
                      double interimSeconds = 0.0, std::function<void()> onInterimTimeReached = nullptr,
                      bool alternateVisibleTimer = true);
    Timer& StartTimer(double startTime, double endTime, bool countDown, std::function<void()> onTimerEnd,
                      double interimSeconds = 0.0, std::function<void()> onInterimTimeReached = nullptr,
                      bool alternateVisibleTimer = true);

    void UpdateTimer(double deltaTime);
    std::string UpdateTimer(double deltaTime, TimerFormat format);
    float UpdateTimer(double deltaTime, double fullValue);
    void CheckTimerEnd();
    void CancelTimer();

    float GetCurrentSeconds() const;
    float GetProgress(double fullValue) const;
    std::string GetDisplayTime(TimerFormat format) const;
    // Same as GetDisplayTime for a format given as its number; an unknown number gives an empty text.
    std::string GetDisplayTime(std::int32_t format) const;

    void AddTime(double seconds);
    void SetTimeLeft(double seconds);
    void SetTimerType(TimerPool::TimerType) {}

    // Bumped each time the pool takes the timer back, which makes older handles stale.
    std::uint32_t Generation() const { return generation; }

    TimerPool::TimerType type;
    std::function<void()> timerEnded;
    std::function<void()> interimTimeReached;
    bool isTimerStarted = false;
    bool isTimerRunning = false;
    bool isCountDown = true;
    double targetSeconds = 0.0;
    double interimTriggerSeconds = 0.0;
    double startSeconds = 0.0;
    double currentSeconds = 0.0;
    bool useAlternateVisibleTimer = true;
    double startSeconds_Visible = 0.0;
    double targetSeconds_Visible = 0.0;
    double currentSeconds_Visible = 0.0;
    double timerSpeed_Visible = 1.0;

private:
    friend class TimerPool;
    std::uint32_t generation = 0;
};
