/*
 * Advances a real clock and a display clock between a start and a target, and runs callbacks when
 * the real one gets there. StartTimer sets both clocks equal, UpdateTimer moves them by the step
 * and CheckTimerEnd compares the real one with the target and the interim mark. AddTime and
 * SetTimeLeft correct the real clock and give the display clock a new speed rather than a new
 * value, except where nothing is left to divide by. GetProgress and GetCurrentSeconds read the
 * display clock when it is in use, GetDisplayTime the real one.
 */
#include "core/Timer.h"

#include "engine/core/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

Timer::Timer(TimerPool::TimerType kind) : type(kind) {}

Timer& Timer::StartTimer(double seconds, bool countDown, std::function<void()> onTimerEnd, double interimSeconds,
                         std::function<void()> onInterimTimeReached, bool alternateVisibleTimer)
{
    // A count-down of 10 runs from 10 to 0, a count-up of 10 from 0 to 10.
    return countDown ? StartTimer(seconds, 0.0, true, std::move(onTimerEnd), interimSeconds,
                                  std::move(onInterimTimeReached), alternateVisibleTimer)
                     : StartTimer(0.0, seconds, false, std::move(onTimerEnd), interimSeconds,
                                  std::move(onInterimTimeReached), alternateVisibleTimer);
}

Timer& Timer::StartTimer(double startTime, double endTime, bool countDown, std::function<void()> onTimerEnd,
                         double interimSeconds, std::function<void()> onInterimTimeReached, bool alternateVisibleTimer)
{
    isCountDown = countDown;
    startSeconds = startTime;
    currentSeconds = startTime;
    targetSeconds = endTime;
    startSeconds_Visible = startTime;
    currentSeconds_Visible = startTime;
    targetSeconds_Visible = endTime;
    timerSpeed_Visible = 1.0;
    interimTriggerSeconds = interimSeconds;
    timerEnded = std::move(onTimerEnd);
    interimTimeReached = std::move(onInterimTimeReached);
    useAlternateVisibleTimer = alternateVisibleTimer;
    isTimerStarted = true;
    isTimerRunning = true;
    return *this;
}

void Timer::UpdateTimer(double deltaTime)
{
    if (!isTimerRunning) {
        return;
    }
    // Both clocks take the signed step, so a count-down falls and a count-up rises; the display
    // clock scales it by its own speed.
    const double step = isCountDown ? -deltaTime : deltaTime;
    currentSeconds += step;
    if (useAlternateVisibleTimer) {
        currentSeconds_Visible += timerSpeed_Visible * step;
    }
    CheckTimerEnd();
}

std::string Timer::UpdateTimer(double deltaTime, TimerFormat format)
{
    UpdateTimer(deltaTime);
    return GetDisplayTime(format);
}

float Timer::UpdateTimer(double deltaTime, double fullValue)
{
    UpdateTimer(deltaTime);
    return GetProgress(fullValue);
}

void Timer::CheckTimerEnd()
{
    const bool ended = isCountDown ? currentSeconds <= targetSeconds : currentSeconds >= targetSeconds;
    if (ended) {
        // Cleared before the callback, because a callback that restarts this timer sets it to true
        // again and that must last.
        isTimerRunning = false;
        // The callback may restart this timer and so replace timerEnded while it runs: call a copy.
        if (auto callback = timerEnded) {
            callback();
        }
        // The end takes precedence: a step that passes both the interim mark and the target runs
        // the end callback only.
        return;
    }
    if (interimTimeReached) {
        const bool reached = isCountDown ? currentSeconds <= interimTriggerSeconds : currentSeconds >= interimTriggerSeconds;
        if (reached) {
            // Taken out before the call, so it runs once per start, and an interim callback set by
            // a restart inside it is not wiped afterwards.
            auto callback = std::move(interimTimeReached);
            interimTimeReached = nullptr;
            callback();
        }
    }
}

void Timer::CancelTimer()
{
    // No callback runs on cancelling; both clocks jump to their targets, so a cancelled count-down
    // to 0 reads 0.
    isTimerRunning = false;
    timerEnded = nullptr;
    interimTimeReached = nullptr;
    currentSeconds = targetSeconds;
    currentSeconds_Visible = targetSeconds_Visible;
}

float Timer::GetCurrentSeconds() const
{
    return static_cast<float>(useAlternateVisibleTimer ? currentSeconds_Visible : currentSeconds);
}

float Timer::GetProgress(double fullValue) const
{
    const double current = useAlternateVisibleTimer ? currentSeconds_Visible : currentSeconds;
    const double reference = useAlternateVisibleTimer ? (isCountDown ? startSeconds_Visible : targetSeconds_Visible)
                                                     : (isCountDown ? startSeconds : targetSeconds);
    if (reference == 0.0) {
        // A zero-length timer is complete at once: a count-down reads full, a count-up empty.
        return static_cast<float>(isCountDown ? fullValue : 0.0);
    }
    // A count-down gives the share elapsed, a count-up the share remaining: with 10 seconds and
    // fullValue 1, a clock at 4 gives 0.6 either way. The result is not clamped, so a count-down
    // from 10 raised to 12 gives -0.2.
    return static_cast<float>((1.0 - current / reference) * fullValue);
}

namespace {

std::string Pad2(long long value)
{
    char buffer[32];
    // The sign is written apart from the padding, so -5 becomes "-05"; a plain %02lld would count
    // the minus as a digit place and give "-5".
    std::snprintf(buffer, sizeof buffer, "%s%02lld", value < 0 ? "-" : "", std::llabs(value));
    return buffer;
}

} // namespace

std::string Timer::GetDisplayTime(TimerFormat format) const
{
    return GetDisplayTime(static_cast<std::int32_t>(format));
}

std::string Timer::GetDisplayTime(std::int32_t format) const
{
    // Whole milliseconds first, then each unit truncated toward zero, so a negative time keeps its sign.
    const double rounded = std::isfinite(currentSeconds) ? std::round(static_cast<double>(currentSeconds) * 1000.0) : 0.0;
    // Rounding to milliseconds absorbs tiny floating-point errors: 59.9999 becomes 60000 ms and
    // reads as a full minute, while 59.4 still shows 59 seconds.
    const long long ms = static_cast<long long>(rounded);
    const long long days = ms / 86400000;
    const long long hours = (ms / 3600000) % 24;
    const long long minutes = (ms / 60000) % 60;
    const long long seconds = (ms / 1000) % 60;
    switch (format) {
    case 0: return Pad2(days) + "d:" + Pad2(hours) + "h:" + Pad2(minutes) + "m";
    case 1: return Pad2(hours) + ":" + Pad2(minutes) + ":" + Pad2(seconds);
    case 2: return Pad2(hours) + "h:" + Pad2(minutes) + "m";
    // Minutes are not wrapped at 60 here: 3725 seconds reads "62:05", where case 1 gives
    // "01:02:05".
    case 3: return Pad2(ms / 60000) + ":" + Pad2(seconds);
    default: return {};
    }
}

void Timer::AddTime(double seconds)
{
    if (isCountDown) {
        currentSeconds += seconds;
        if (useAlternateVisibleTimer) {
            if (currentSeconds == 0.0) {
                currentSeconds_Visible = 0.0;
                timerSpeed_Visible = 1.0;
            } else {
                // Makes both clocks reach 0 together: with both at 10, adding -5 leaves 5 real
                // seconds and a display of 10, so the display runs at speed 2.
                timerSpeed_Visible = currentSeconds_Visible / currentSeconds;
            }
        }
        return;
    }
    // A count-up gains time by moving its target, while the display target stays: at 4 of 10,
    // adding 5 leaves 11 real seconds for 6 displayed ones, a speed of 6 / 11.
    targetSeconds += seconds;
    if (useAlternateVisibleTimer) {
        const double remaining = targetSeconds - currentSeconds;
        if (remaining == 0.0) {
            currentSeconds_Visible = targetSeconds_Visible;
            timerSpeed_Visible = 1.0;
        } else {
            timerSpeed_Visible = (targetSeconds_Visible - currentSeconds_Visible) / remaining;
        }
    }
}

void Timer::SetTimeLeft(double seconds)
{
    if (!isTimerRunning) {
        eng::Log::Error("Trying to set time for inactive Timer");
        return;
    }
    // A count-up to 10 with 3 seconds left stands at 7. No end check happens here, so setting 0
    // seconds left ends the timer in its next update.
    const double value = isCountDown ? seconds : targetSeconds - seconds;
    currentSeconds = value;
    if (useAlternateVisibleTimer) {
        if (value == 0.0) {
            currentSeconds_Visible = 0.0;
            timerSpeed_Visible = 1.0;
        } else {
            timerSpeed_Visible = currentSeconds_Visible / value;
        }
    }
}
