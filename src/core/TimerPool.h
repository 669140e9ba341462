#pragma once

#include "core/TimerRef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Timer;

// The one owner of every timer of the game: hands timers out by lifetime kind, recycles released ones
// through a free list, advances all of them once per frame and offers delayed calls.
//
// Contract: timers are stable objects owned here; holders keep TimerRef handles, which go stale when their
// timer is released (a stale handle's calls are ignored). Callbacks may release, restart or request timers
// while the pool walks its lists: a timer released during the walk is not advanced again, no other timer
// misses its step, and a timer handed out during the walk is advanced in the same walk. Main thread only.
class TimerPool {
public:
    enum class TimerType : std::int32_t {
        None = 0,
        Pool = 1,
        ScenePool = 2,
        LobbyDeliverBonus = 3,
        ConnectivityCheck = 4,
        Count = 5,
    };

    explicit TimerPool(double gameClockNow = 0.0);
    ~TimerPool();
    TimerPool(const TimerPool&) = delete;
    TimerPool& operator=(const TimerPool&) = delete;

    // The shared pool, made on first use and never released.
    static TimerPool& Instance();
    // Replaces the shared pool by an empty one whose clock starts at `gameClockNow` (a fresh game world).
    static void ResetInstance(double gameClockNow = 0.0);

    // Pool and ScenePool: a free timer (or a new one), handed out not started. Any other kind: that kind's
    // one persistent timer.
    TimerRef GetTimer(TimerType type);
    TimerRef GetPersistanceTimer(TimerType type);
    // Cancels the timer and, for a handed-out Pool or ScenePool timer, returns it to the free list, which
    // makes every handle to it stale. A stale or empty handle is ignored.
    void ReleaseTimer(const TimerRef& timer);
    void ReleaseSceneTimers();
    void RemoveTimer(TimerType type);

    // Delayed calls: the action runs in the first step at which `delay` seconds have passed, never at once.
    // Invoke uses a ScenePool timer (dropped when the scene changes), InvokePersistant a Pool timer.
    void Invoke(double delay, std::function<void()> action);
    void InvokePersistant(double delay, std::function<void()> action);
    void Invoke(double delay, std::function<void()> action, bool isPool);

    // The per-frame step from the game clock at the start of the frame: the step length is the clock's
    // advance since the previous call (zero for a second call in the same frame), or, once after a resume,
    // the real time spent paused.
    void Update(double gameClockNow);
    // Advances every timer by `gameDelta` (or by the pending pause amount); for callers that own the clock.
    void Step(double gameDelta);
    // Pause bookkeeping with the unscaled real clock, which also runs while the application is paused.
    void OnAppPause(bool isPaused, double realClockNow);

    double DeltaTime() const { return deltaTime; }

    std::size_t HandedOutCount(TimerType type) const;
    std::size_t FreeCount() const { return timerPool.size(); }

private:
    struct Walk {
        std::vector<Timer*>* list = nullptr;
        std::ptrdiff_t index = -1;
    };

    static std::unique_ptr<TimerPool>& InstanceSlot();
    Timer* MakeTimer(TimerType type);
    void EraseAt(std::vector<Timer*>& list, std::size_t position);
    void WalkList(std::vector<Timer*>& list, double step);

    std::vector<std::unique_ptr<Timer>> allTimers;
    std::vector<Timer*> timers;
    std::vector<Timer*> sceneTimers;
    std::vector<Timer*> timerPool;
    std::vector<Timer*> persistanceTimer;
    double previousUpdateTime = 0.0;
    double deltaTime = 0.0;
    double realTimePausedAt = 0.0;
    double realTimePausedAmount = 0.0;
    bool pauseRecorded = false;
    // Game time stepped while the application was paused (frames may keep running, on a desktop): the
    // resume adds only the part of the paused real time those steps did not already count.
    double steppedWhilePaused = 0.0;
    std::vector<Walk> walks;
};

#include "core/Timer.h"
