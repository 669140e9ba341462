/*
 * Forwards calls to a pooled timer only while the timer's generation still equals the one kept in
 * the handle. The commands go through Checked, which warns about a stale handle, while the queries
 * use Get directly and answer 0 or false without a log line. The test runs anew on every call, so
 * a handle can turn stale between two calls.
 */
#include "core/TimerRef.h"

#include "core/Timer.h"
#include "engine/core/Log.h"

#include <string>

Timer* TimerRef::Get() const
{
    // The null test comes first because Generation() is read through the pointer. A stale handle
    // still reads its timer here, so the Timer object must outlive its handles even after its
    // release. A handle of generation 3 reads null once its timer is at 4.
    return timer != nullptr && timer->Generation() == generation ? timer : nullptr;
}

Timer* TimerRef::Checked(const char* operation) const
{
    Timer* current = Get();
    // A handle that is empty or was Reset has no timer and is ignored silently; the warning is for
    // a timer of another generation.
    if (current == nullptr && timer != nullptr) {
        eng::Log::Warning(std::string("Timer ") + operation + " ignored: the timer was released by this holder");
    }
    return current;
}

TimerRef TimerRef::StartTimer(double seconds, bool isCountDown, std::function<void()> onTimerEnd,
                              double interimTriggerSeconds, std::function<void()> onInterimTimeReached,
                              bool useAlternateVisibleTimer) const
{
    if (Timer* t = Checked("StartTimer")) {
        t->StartTimer(seconds, isCountDown, std::move(onTimerEnd), interimTriggerSeconds,
                      std::move(onInterimTimeReached), useAlternateVisibleTimer);
    }
    // The handle comes back even when the start was ignored, so it does not prove that the timer
    // runs.
    return *this;
}

TimerRef TimerRef::StartTimer(double startTime, double endTime, bool isCountDown, std::function<void()> onTimerEnd,
                              double interimTriggerSeconds, std::function<void()> onInterimTimeReached,
                              bool useAlternateVisibleTimer) const
{
    if (Timer* t = Checked("StartTimer")) {
        t->StartTimer(startTime, endTime, isCountDown, std::move(onTimerEnd), interimTriggerSeconds,
                      std::move(onInterimTimeReached), useAlternateVisibleTimer);
    }
    return *this;
}

void TimerRef::CancelTimer() const
{
    if (Timer* t = Checked("CancelTimer")) {
        t->CancelTimer();
    }
}

void TimerRef::AddTime(double seconds) const
{
    if (Timer* t = Checked("AddTime")) {
        t->AddTime(seconds);
    }
}

void TimerRef::SetTimeLeft(double seconds) const
{
    if (Timer* t = Checked("SetTimeLeft")) {
        t->SetTimeLeft(seconds);
    }
}

float TimerRef::GetCurrentSeconds() const
{
    const Timer* t = Get();
    return t != nullptr ? t->GetCurrentSeconds() : 0.0f;
}

float TimerRef::GetProgress(double fullValue) const
{
    const Timer* t = Get();
    return t != nullptr ? t->GetProgress(fullValue) : 0.0f;
}

bool TimerRef::IsRunning() const
{
    const Timer* t = Get();
    return t != nullptr && t->isTimerRunning;
}

bool TimerRef::IsStarted() const
{
    const Timer* t = Get();
    return t != nullptr && t->isTimerStarted;
}
