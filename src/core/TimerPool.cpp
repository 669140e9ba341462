/*
 * Owns the timers and moves raw pointers to them between the lists of handed-out timers and the
 * free list. GetTimer puts a timer in a list, Step walks the three active lists, and ReleaseTimer
 * cancels it and, for pooled kinds, frees it for reuse under a new generation. Callbacks run
 * inside those walks and may change the lists, so removals go through EraseAt, which corrects the
 * position of every walk in progress. Update and OnAppPause decide how long a step is.
 */
#include "core/TimerPool.h"

#include "core/SharedObjectSlot.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>

TimerPool::TimerPool(double gameClockNow) : previousUpdateTime(gameClockNow) {}

// Defined here because destroying allTimers needs the full Timer type.
TimerPool::~TimerPool() = default;

std::unique_ptr<TimerPool>& TimerPool::InstanceSlot()
{
    return SharedObjectSlot<TimerPool>();
}

TimerPool& TimerPool::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<TimerPool>();
    }
    return *slot;
}

void TimerPool::ResetInstance(double gameClockNow)
{
    InstanceSlot() = std::make_unique<TimerPool>(gameClockNow);
}

Timer* TimerPool::MakeTimer(TimerType type)
{
    // Growth of the vector moves the unique_ptrs, not the timers, so the raw pointers in the other
    // lists stay valid.
    allTimers.push_back(std::make_unique<Timer>(type));
    return allTimers.back().get();
}

TimerRef TimerPool::GetTimer(TimerType type)
{
    if (type != TimerType::Pool && type != TimerType::ScenePool) {
        return GetPersistanceTimer(type);
    }
    Timer* timer = nullptr;
    if (!timerPool.empty()) {
        // A reused timer keeps the type it was made with, so for pooled timers the list holding it
        // tells its kind, not that field.
        timer = timerPool.front();
        timerPool.erase(timerPool.begin());
    } else {
        timer = MakeTimer(type);
    }
    (type == TimerType::Pool ? timers : sceneTimers).push_back(timer);
    return TimerRef(timer, timer->generation);
}

TimerRef TimerPool::GetPersistanceTimer(TimerType type)
{
    for (Timer* timer : persistanceTimer) {
        if (timer->type == type) {
            return TimerRef(timer, timer->generation);
        }
    }
    Timer* timer = MakeTimer(type);
    persistanceTimer.push_back(timer);
    return TimerRef(timer, timer->generation);
}

void TimerPool::EraseAt(std::vector<Timer*>& list, std::size_t position)
{
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    // Keep every walk of this list on the entry that followed the removed one.
    for (Walk& w : walks) {
        // With a walk at index 2, removing position 1 or 2 sets it to 1, and the loop's increment
        // lands on the entry that moved up. Removing position 0 at index 0 gives -1, which is why
        // the index is signed.
        if (w.list == &list && static_cast<std::ptrdiff_t>(position) <= w.index) {
            --w.index;
        }
    }
}

void TimerPool::ReleaseTimer(const TimerRef& ref)
{
    Timer* timer = ref.Get();
    if (timer == nullptr) {
        // An empty handle is ignored silently; only a stale one is logged.
        if (ref != TimerRef()) {
            eng::Log::Warning("Timer release ignored: the timer was already released");
        }
        return;
    }
    // A persistent timer is cancelled too, but it is in neither list below, so it keeps its
    // generation and its handles stay valid.
    timer->CancelTimer();
    for (std::vector<Timer*>* list : {&timers, &sceneTimers}) {
        auto found = std::find(list->begin(), list->end(), timer);
        if (found != list->end()) {
            EraseAt(*list, static_cast<std::size_t>(found - list->begin()));
            ++timer->generation;
            timerPool.push_back(timer);
            return;
        }
    }
}

void TimerPool::ReleaseSceneTimers()
{
    while (!sceneTimers.empty()) {
        Timer* timer = sceneTimers.front();
        // Each release takes the front entry out of sceneTimers, which is what ends this loop.
        ReleaseTimer(TimerRef(timer, timer->generation));
    }
}

void TimerPool::RemoveTimer(TimerType type)
{
    if (type == TimerType::Pool) {
        while (!timers.empty()) {
            // Entries are removed singly instead of with clear(), so that a walk over this list
            // keeps a correct position.
            EraseAt(timers, timers.size() - 1);
        }
        return;
    }
    for (std::size_t i = 0; i < persistanceTimer.size(); ++i) {
        if (persistanceTimer[i]->type == type) {
            EraseAt(persistanceTimer, i);
            return;
        }
    }
}

void TimerPool::Invoke(double delay, std::function<void()> action)
{
    Invoke(delay, std::move(action), false);
}

void TimerPool::InvokePersistant(double delay, std::function<void()> action)
{
    Invoke(delay, std::move(action), true);
}

void TimerPool::Invoke(double delay, std::function<void()> action, bool isPool)
{
    // An empty action would throw when called, so no timer is taken for it.
    if (!action) {
        return;
    }
    TimerRef ref = GetTimer(isPool ? TimerType::Pool : TimerType::ScenePool);
    // The release in this callback clears the timer's stored function; CheckTimerEnd runs a copy,
    // so the captures live until the call returns.
    ref.StartTimer(delay, 0.0, true, [this, ref, action = std::move(action)]() {
        // Release even when the action fails, so a failing delayed call does not keep its timer.
        struct ReleaseOnExit {
            TimerPool* pool;
            TimerRef timer;
            ~ReleaseOnExit() { pool->ReleaseTimer(timer); }
        } release{this, ref};
        action();
    });
}

void TimerPool::Update(double gameClockNow)
{
    const double elapsed = gameClockNow - previousUpdateTime;
    previousUpdateTime = gameClockNow;
    Step(elapsed);
}

void TimerPool::Step(double gameDelta)
{
    double step = gameDelta;
    if (realTimePausedAmount > 0.0) {
        // The pause amount replaces this step's length rather than adding to it, and is cleared
        // before the walks so that a nested step cannot count it twice.
        step = realTimePausedAmount;
        realTimePausedAmount = 0.0;
    } else if (pauseRecorded) {
        steppedWhilePaused += gameDelta;
    }
    deltaTime = step;
    WalkList(timers, step);
    WalkList(sceneTimers, step);
    WalkList(persistanceTimer, step);
}

void TimerPool::WalkList(std::vector<Timer*>& list, double step)
{
    // A callback may run a nested step (a second caller in the same frame), so walks stack up; each is
    // addressed by position because the stack may grow while a walk runs.
    const std::size_t self = walks.size();
    walks.push_back(Walk{&list, 0});
    // The size is read again on each pass, so timers appended by a callback are reached in this
    // walk.
    for (; walks[self].index < static_cast<std::ptrdiff_t>(list.size()); ++walks[self].index) {
        Timer* timer = list[static_cast<std::size_t>(walks[self].index)];
        // Catching per timer lets the rest of the list advance and makes sure the walk is popped
        // below.
        try {
            timer->UpdateTimer(step);
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("Timer callback failed: ") + e.what());
        } catch (...) {
            eng::Log::Error("Timer callback failed");
        }
    }
    walks.pop_back();
}

void TimerPool::OnAppPause(bool isPaused, double realClockNow)
{
    if (isPaused) {
        realTimePausedAt = realClockNow;
        pauseRecorded = true;
        steppedWhilePaused = 0.0;
        return;
    }
    if (pauseRecorded) {
        // Paused at 100 and resumed at 160 with 20 seconds stepped meanwhile, 40 remain for the
        // next step. A negative result becomes 0, which leaves the next step at its normal length.
        realTimePausedAmount = std::max(0.0, realClockNow - realTimePausedAt - steppedWhilePaused);
        pauseRecorded = false;
        steppedWhilePaused = 0.0;
    }
    realTimePausedAt = 0.0;
}

std::size_t TimerPool::HandedOutCount(TimerType type) const
{
    switch (type) {
    case TimerType::Pool: return timers.size();
    case TimerType::ScenePool: return sceneTimers.size();
    // Other kinds share one count: the whole persistent list, whichever kind is asked for.
    default: return persistanceTimer.size();
    }
}
