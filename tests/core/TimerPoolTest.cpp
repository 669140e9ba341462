/*
 * Steps a TimerPool by hand with a made-up clock and checks which callbacks run, in which step and
 * in what order. Callbacks append a word to a shared list, so one comparison covers order, count
 * and absence. The tests go from single timers to changes made while the pool is walking its
 * timers, then to stale handles, app pauses, the smoothed display value and text formats. Exact
 * float comparisons are used where the numbers allow it, tolerances elsewhere.
 */
#include "core/TimerPool.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using Type = TimerPool::TimerType;
using Format = Timer::TimerFormat;

// Each test gets a new pool with nothing handed out or free, so the counts in the tests start from
// zero.
class TimerPoolTest : public ::testing::Test {
protected:
    TimerPool pool;
    float clock = 0.0f;
    std::vector<std::string> calls;

    // Update takes the running total, not the step; the pool works out the step from the previous
    // total. Calling pool.Update with an unchanged clock is therefore a step of zero.
    void Advance(float seconds)
    {
        clock += seconds;
        pool.Update(clock);
    }
};

// The seconds left go 3.0, 1.5, 0.9, 0.1, -0.1: the interim call comes once when less than 1.0 is
// left, the end call once the target is passed.
TEST_F(TimerPoolTest, CountDownFiresInTheFirstStepPastItsTarget)
{
    TimerRef t = pool.GetTimer(Type::Pool);
    t.StartTimer(3.0f, true, [&] { calls.push_back("end"); }, 1.0f, [&] { calls.push_back("interim"); });
    Advance(1.5f);
    EXPECT_TRUE(calls.empty());
    Advance(0.6f); // 0.9 left: interim
    EXPECT_EQ(calls, std::vector<std::string>{"interim"});
    Advance(0.8f); // 0.1 left
    EXPECT_EQ(calls.size(), 1u);
    Advance(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"interim", "end"}));
    // The value is left at about -0.1, not clamped to zero. A finished timer no longer runs but
    // still counts as started until it is released or cancelled.
    EXPECT_LT(t.GetCurrentSeconds(), 0.0f);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.IsStarted());
    Advance(5.0f);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TimerPoolTest, AStepPastInterimAndTargetFiresOnlyTheEnd)
{
    pool.GetTimer(Type::Pool).StartTimer(2.0f, false, [&] { calls.push_back("end"); }, 1.0f,
                                         [&] { calls.push_back("interim"); });
    // One step crosses both the interim mark and the target, and the end call then replaces the
    // interim call instead of following it.
    Advance(2.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
}

TEST_F(TimerPoolTest, DelayedCallsRunInALaterStepAndShareTheStepWhenReleasingThemselves)
{
    // Even a zero delay does not call back from inside Invoke; the callback waits for the next
    // Update, where a step of zero is enough.
    pool.Invoke(0.0f, [&] { calls.push_back("zero"); });
    EXPECT_TRUE(calls.empty());
    Advance(0.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"zero"});
    calls.clear();
    pool.InvokePersistant(1.0f, [&] { calls.push_back("a"); });
    pool.InvokePersistant(1.0f, [&] { calls.push_back("b"); });
    // Landing exactly on the target counts as reaching it. Each timer releases itself as it fires,
    // and the second must still get its turn in this step.
    Advance(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(pool.HandedOutCount(Type::Pool), 0u);
    EXPECT_EQ(pool.FreeCount(), 2u); // the zero-delay call's timer was reused
    // With no callback there is nothing to wait for, so no scene timer stays handed out.
    pool.Invoke(1.0f, nullptr);
    EXPECT_EQ(pool.HandedOutCount(Type::ScenePool), 0u);
}

TEST_F(TimerPoolTest, CallbacksReleasingOrAddingTimersDuringTheWalk)
{
    // first releases itself, second releases third; fourth was handed out during the walk and is advanced
    // in the same walk. No remaining timer misses the step.
    TimerRef first = pool.GetTimer(Type::Pool);
    TimerRef second = pool.GetTimer(Type::Pool);
    TimerRef third = pool.GetTimer(Type::Pool);
    TimerRef last = pool.GetTimer(Type::Pool);
    // The lambdas hold the handles by reference, so a callback can release its own timer or one
    // that comes later in the walk.
    first.StartTimer(1.0f, true, [&] {
        calls.push_back("first");
        pool.ReleaseTimer(first);
        pool.Invoke(0.0f, [&] { calls.push_back("added"); }, true);
    });
    second.StartTimer(1.0f, true, [&] {
        calls.push_back("second");
        pool.ReleaseTimer(third);
    });
    third.StartTimer(1.0f, true, [&] { calls.push_back("third"); });
    last.StartTimer(1.0f, true, [&] { calls.push_back("last"); });
    Advance(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "last", "added"}));
}

// The 30 steps make 15 seconds, and the timer fires at 3, 6, 9, 12 and 15. If a restart lost a
// step, or an exact hit did not count, the period would be 3.5 and only 4 calls would come.
TEST_F(TimerPoolTest, ACallbackMayRestartItsOwnTimer)
{
    TimerRef check = pool.GetTimer(Type::ConnectivityCheck);
    int fired = 0;
    // The function captures itself by reference to start the timer again, so it has to outlive
    // every step that can fire it.
    std::function<void()> onEnd = [&] {
        ++fired;
        check.StartTimer(3.0f, false, onEnd);
    };
    check.StartTimer(3.0f, false, onEnd);
    for (int i = 0; i < 30; ++i) {
        Advance(0.5f);
    }
    EXPECT_EQ(fired, 5);
    // Asking for a persistent timer of a kind already handed out gives back that same timer, still
    // valid after its restarts.
    EXPECT_EQ(pool.GetPersistanceTimer(Type::ConnectivityCheck), check);
}

TEST_F(TimerPoolTest, StaleHandlesCannotTouchTheNextHolder)
{
    TimerRef old = pool.GetTimer(Type::Pool);
    pool.ReleaseTimer(old);
    pool.ReleaseTimer(old); // twice: still one free entry
    EXPECT_EQ(pool.FreeCount(), 1u);
    TimerRef fresh = pool.GetTimer(Type::ScenePool);
    // Passes when the old handle yields null: fresh is then compared with itself, otherwise with
    // nullptr, which a live timer does not equal.
    EXPECT_EQ(fresh.Get(), old.Get() == nullptr ? fresh.Get() : nullptr);
    fresh.StartTimer(2.0f, true, [&] { calls.push_back("fresh"); });
    // The old handle refers to an earlier use of the recycled timer. Were any of these three calls
    // to get through, "old" would fire or "fresh" would be lost.
    old.CancelTimer();
    old.StartTimer(0.1f, true, [&] { calls.push_back("old"); });
    pool.ReleaseTimer(old);
    EXPECT_FALSE(old.IsValid());
    Advance(2.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"fresh"});
    EXPECT_EQ(fresh.Get()->type, Type::Pool); // a recycled timer keeps the kind it was made for
}

TEST_F(TimerPoolTest, SceneTimersAreAllReleasedWithoutCallbacks)
{
    std::vector<TimerRef> refs;
    for (int i = 0; i < 7; ++i) {
        refs.push_back(pool.GetTimer(Type::ScenePool).StartTimer(1.0f, true, [&] { calls.push_back("scene"); }));
    }
    // This timer is of the Pool kind, so releasing the scene timers leaves it running.
    pool.InvokePersistant(1.0f, [&] { calls.push_back("pool"); });
    pool.ReleaseSceneTimers();
    EXPECT_EQ(pool.HandedOutCount(Type::ScenePool), 0u);
    EXPECT_EQ(pool.FreeCount(), 7u);
    Advance(2.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"pool"});
    for (const TimerRef& ref : refs) {
        EXPECT_FALSE(ref.IsValid());
    }
}

// The callback releases its own timer along with the other scene timer due in the same step, which
// must then stay silent. The bonus timer is not a scene timer and still fires.
TEST_F(TimerPoolTest, SceneTimersReleasedFromACallbackDuringTheWalk)
{
    pool.GetTimer(Type::ScenePool).StartTimer(1.0f, true, [&] {
        calls.push_back("leave table");
        pool.ReleaseSceneTimers();
    });
    pool.GetTimer(Type::ScenePool).StartTimer(1.0f, true, [&] { calls.push_back("never"); });
    pool.GetPersistanceTimer(Type::LobbyDeliverBonus).StartTimer(1.0f, true, [&] { calls.push_back("bonus"); });
    Advance(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"leave table", "bonus"}));
}

TEST_F(TimerPoolTest, SecondUpdateInAFrameAdvancesNothing)
{
    TimerRef t = pool.GetTimer(Type::Pool).StartTimer(10.0f, true, nullptr);
    Advance(1.0f);
    pool.Update(clock);
    EXPECT_FLOAT_EQ(pool.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(t.Get()->currentSeconds, 9.0f);
}

// The pause lasts from 5 to 65 in real time while the game clock stands still. The next step is 60
// seconds in place of its own 0.016, which ends the 30-second timer and leaves the 90-second one
// about 29.9.
TEST_F(TimerPoolTest, ResumeAdvancesByTheRealTimeSpentPaused)
{
    int ended = 0;
    pool.GetTimer(Type::Pool).StartTimer(30.0f, true, [&] { ++ended; });
    pool.GetTimer(Type::Pool).StartTimer(90.0f, true, [&] { ended += 10; });
    Advance(0.1f);
    pool.OnAppPause(true, 5.0f);
    pool.OnAppPause(false, 65.0f);
    Advance(0.016f);
    EXPECT_FLOAT_EQ(pool.DeltaTime(), 60.0f);
    EXPECT_EQ(ended, 1);
    // The paused time is used up by one step; the following one is of normal length again.
    Advance(0.016f);
    EXPECT_FLOAT_EQ(pool.DeltaTime(), 0.016f);
}

TEST_F(TimerPoolTest, APauseWhileFramesKeepRunningIsCountedOnce)
{
    TimerRef t = pool.GetTimer(Type::Pool).StartTimer(60.0f, true, nullptr);
    Advance(0.1f);
    // Ten seconds paused; the frames go on stepping the game clock the whole time.
    pool.OnAppPause(true, 5.0f);
    // Twenty steps of 0.5 already cover the 10 seconds of the pause, so the resume has nothing to
    // add and about 49.884 is left.
    for (int i = 0; i < 20; ++i) {
        Advance(0.5f);
    }
    pool.OnAppPause(false, 15.0f);
    Advance(0.016f);
    EXPECT_NEAR(t.Get()->currentSeconds, 60.0f - 0.1f - 10.0f - 0.016f, 0.01f);
    // Frames that stopped for part of the pause: the resume adds only the time they did not count.
    pool.OnAppPause(true, 20.0f);
    Advance(4.0f);
    pool.OnAppPause(false, 30.0f);
    Advance(0.016f);
    // Ten seconds paused less the 4 the frames counted leaves 6 for this step.
    EXPECT_NEAR(pool.DeltaTime(), 6.0f, 0.001f);
}

// With no pause before it, the large real time must not be taken as 500 seconds spent away.
TEST_F(TimerPoolTest, ResumeWithoutAPauseDoesNotJump)
{
    pool.OnAppPause(false, 500.0f);
    Advance(0.02f);
    EXPECT_FLOAT_EQ(pool.DeltaTime(), 0.02f);
}

// After 4 seconds both values are 6. Adding 5 makes the real time left 11 but leaves the shown
// value at 6, so the display must run slower and lose 6 while the timer loses 11.
TEST_F(TimerPoolTest, AddTimeGlidesTheDisplayToTheRealEnd)
{
    TimerRef t = pool.GetTimer(Type::Pool).StartTimer(10.0f, true, [&] { calls.push_back("end"); });
    Advance(4.0f);
    const float shownBefore = t.GetCurrentSeconds();
    t.AddTime(5.0f);
    EXPECT_FLOAT_EQ(t.GetCurrentSeconds(), shownBefore);
    // Stops at the step that ends the timer, so the shown and the real value are compared at that
    // moment.
    for (int i = 0; i < 10; ++i) {
        Advance(1.1f);
        if (!calls.empty()) {
            break;
        }
    }
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_NEAR(t.GetCurrentSeconds(), t.Get()->currentSeconds, 1e-3f);
}

// With zero time left, or a timer of zero length, a rate or a share of the whole would divide by
// zero; the results must still be finite numbers.
TEST_F(TimerPoolTest, CorrectionsToZeroKeepTheDisplayFinite)
{
    TimerRef down = pool.GetTimer(Type::Pool).StartTimer(10.0f, true, nullptr);
    Advance(1.0f);
    down.SetTimeLeft(0.0f);
    EXPECT_FLOAT_EQ(down.GetCurrentSeconds(), 0.0f);
    EXPECT_FLOAT_EQ(down.GetProgress(1.0f), 1.0f);
    TimerRef up = pool.GetTimer(Type::Pool).StartTimer(10.0f, false, nullptr);
    Advance(2.0f);
    up.AddTime(-8.0f); // target 2, current 2
    EXPECT_TRUE(std::isfinite(up.Get()->timerSpeed_Visible));
    TimerRef empty = pool.GetTimer(Type::Pool).StartTimer(0.0f, 0.0f, true, nullptr);
    EXPECT_TRUE(std::isfinite(empty.GetProgress(100.0f)));
}

TEST_F(TimerPoolTest, SetTimeLeftOnAStoppedTimerIsAnError)
{
    std::vector<std::string> errors;
    const int id = eng::Log::AddListener([&](eng::Log::Level level, const std::string& line) {
        if (level == eng::Log::Level::Error) {
            errors.push_back(line);
        }
    });
    TimerRef t = pool.GetTimer(Type::Pool);
    t.SetTimeLeft(4.0f);
    // The listener writes to a local list, so it is removed before that list goes out of scope.
    eng::Log::RemoveListener(id);
    EXPECT_EQ(errors, std::vector<std::string>{"Trying to set time for inactive Timer"});
}

// After 1 of 4 seconds the count-down gives the elapsed quarter and the count-up the remaining
// three quarters, scaled by the argument.
TEST_F(TimerPoolTest, ProgressRisesForCountDownsAndFallsForCountUps)
{
    TimerRef down = pool.GetTimer(Type::Pool).StartTimer(4.0f, true, nullptr);
    TimerRef up = pool.GetTimer(Type::Pool).StartTimer(4.0f, false, nullptr);
    Advance(1.0f);
    EXPECT_FLOAT_EQ(down.GetProgress(100.0f), 25.0f);
    EXPECT_FLOAT_EQ(up.GetProgress(100.0f), 75.0f);
}

TEST(TimerDisplay, Formats)
{
    // 3725 is 1 h 2 min 5 s, and format 3 folds the hour into 62 minutes. 90061 is a day, an hour,
    // a minute and a second; formats 1 and 2 drop the day. An unknown format gives empty text,
    // 59.9996 rounds up to a full minute, and a negative time carries its sign in each part.
    struct Case {
        float seconds;
        int format;
        const char* text;
    } cases[] = {
        {3725.0f, 3, "62:05"},  {3725.0f, 1, "01:02:05"},  {90061.0f, 0, "01d:01h:01m"},
        {90061.0f, 2, "01h:01m"}, {90061.0f, 1, "01:01:01"}, {3725.0f, 7, ""},
        {59.9996f, 3, "01:00"}, {-61.0f, 3, "-01:-01"},     {0.0f, 1, "00:00:00"},
    };
    for (const Case& c : cases) {
        Timer timer(TimerPool::TimerType::Pool);
        timer.currentSeconds = c.seconds;
        EXPECT_EQ(timer.GetDisplayTime(c.format), c.text) << c.seconds << " format " << c.format;
    }
    Timer timer(TimerPool::TimerType::Pool);
    timer.currentSeconds = 65.0f;
    EXPECT_EQ(timer.GetDisplayTime(Format::MMSS), "01:05");
}

} // namespace
