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

    Timer& StartTimer(float seconds, bool countDown, std::function<void()> onTimerEnd = nullptr,
                      float interimSeconds = 0.0f, std::function<void()> onInterimTimeReached = nullptr,
                      bool alternateVisibleTimer = true);
    Timer& StartTimer(float startTime, float endTime, bool countDown, std::function<void()> onTimerEnd,
                      float interimSeconds = 0.0f, std::function<void()> onInterimTimeReached = nullptr,
                      bool alternateVisibleTimer = true);

    void UpdateTimer(float deltaTime);
    std::string UpdateTimer(float deltaTime, TimerFormat format);
    float UpdateTimer(float deltaTime, float fullValue);
    void CheckTimerEnd();
    void CancelTimer();

    float GetCurrentSeconds() const;
    float GetProgress(float fullValue) const;
    std::string GetDisplayTime(TimerFormat format) const;
    // Same as GetDisplayTime for a format given as its number; an unknown number gives an empty text.
    std::string GetDisplayTime(std::int32_t format) const;

    void AddTime(float seconds);
    void SetTimeLeft(float seconds);
    void SetTimerType(TimerPool::TimerType) {}

    // Bumped each time the pool takes the timer back, which makes older handles stale.
    std::uint32_t Generation() const { return generation; }

    TimerPool::TimerType type;
    std::function<void()> timerEnded;
    std::function<void()> interimTimeReached;
    bool isTimerStarted = false;
    bool isTimerRunning = false;
    bool isCountDown = true;
    float targetSeconds = 0.0f;
    float interimTriggerSeconds = 0.0f;
    float startSeconds = 0.0f;
    float currentSeconds = 0.0f;
    bool useAlternateVisibleTimer = true;
    float startSeconds_Visible = 0.0f;
    float targetSeconds_Visible = 0.0f;
    float currentSeconds_Visible = 0.0f;
    float timerSpeed_Visible = 1.0f;

private:
    friend class TimerPool;
    std::uint32_t generation = 0;
};
