/*
 * Tests routines and delayed calls owned by a component: when they resume, what stops them, and
 * where their exceptions go. Stepper's coroutines append to steps as they get further; the tests
 * start them, move the world forward and compare the list. A routine runs at once up to its first
 * wait and then goes on only inside steps. Deactivating the owner ends its routines but not its
 * delayed calls; destroying it ends both.
 */
#include "support/HeadlessWorld.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using eng::Object;

namespace {

// A component whose routines write what they reach into steps.
class Stepper : public eng::Component {
public:
    std::vector<std::string> steps;
    bool flag = false;

    eng::Routine Timed(double seconds)
    {
        steps.push_back("start");
        co_await eng::WaitSeconds(seconds);
        steps.push_back("after " + std::to_string(seconds));
    }
    eng::Routine RealTimed(double seconds)
    {
        co_await eng::WaitRealSeconds(seconds);
        steps.push_back("real");
    }
    eng::Routine Frames()
    {
        for (int i = 0; i < 3; ++i) {
            co_await eng::NextFrame();
            steps.push_back("frame " + std::to_string(eng::Time::FrameCount()));
        }
    }
    eng::Routine UntilFlag()
    {
        co_await eng::WaitUntil([this] { return flag; });
        steps.push_back("flag");
    }
    eng::Routine Inner()
    {
        steps.push_back("inner start");
        co_await eng::WaitSeconds(0.1);
        steps.push_back("inner end");
    }
    eng::Routine Outer()
    {
        // Runs Inner up to its first wait within the same start and goes on when Inner has ended.
        co_await Inner();
        steps.push_back("outer end");
    }
    eng::Routine Thrower()
    {
        // Waits first so that the exception comes out of a later frame and not out of the start.
        co_await eng::NextFrame();
        throw std::runtime_error("routine failure");
    }
    eng::Routine NestedThrower()
    {
        try {
            // An exception in the awaited routine is rethrown here, in the routine that awaits it.
            co_await Thrower();
        } catch (const std::runtime_error&) {
            steps.push_back("caught");
        }
    }
};

class CoreRoutine : public ::testing::Test {
protected:
    CoreRoutine()
        : object(Object::Create("Owner"))
        , stepper(object.AddComponent<Stepper>())
    {
    }

    // Declared first because members are built in this order and Object::Create needs the world.
    HeadlessWorld world; // 1/60 s steps
    Object& object;
    Stepper& stepper;
};

} // namespace

TEST_F(CoreRoutine, WaitSecondsCountsGameTime)
{
    stepper.StartRoutine(stepper.Timed(0.2));
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
    // 0.15 s are 9 steps, short of the 12 that 0.2 s takes; the next 3 complete the wait.
    world.Advance(0.15);
    EXPECT_EQ(stepper.steps.size(), 1u);
    world.Advance(0.05);
    EXPECT_EQ(stepper.steps.back(), "after 0.200000");
}

TEST_F(CoreRoutine, TimeScaleZeroStopsGameWaitsButNotRealOnes)
{
    eng::Time::SetTimeScale(0);
    stepper.StartRoutine(stepper.Timed(0.1));
    stepper.StartRoutine(stepper.RealTimed(0.1));
    world.Advance(0.5);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"start", "real"}));
    eng::Time::SetTimeScale(1);
    world.Advance(0.1);
    EXPECT_EQ(stepper.steps.back(), "after 0.100000");
}

TEST_F(CoreRoutine, NextFrameResumesOncePerFrame)
{
    world.Step();
    stepper.StartRoutine(stepper.Frames());
    // The earlier step was frame 1, so the three waits end in frames 2 to 4; the fourth step shows
    // that nothing more is added.
    world.Step(4);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"frame 2", "frame 3", "frame 4"}));
}

TEST_F(CoreRoutine, WaitUntilAndNestedRoutines)
{
    stepper.StartRoutine(stepper.UntilFlag());
    stepper.StartRoutine(stepper.Outer());
    world.Step(3);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"inner start"}));
    stepper.flag = true;
    // Three steps (0.05 s) have passed. The flag is seen in the first of these six steps and
    // Inner's 0.1 s end about two steps later, so "flag" comes first.
    world.Advance(0.1);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"inner start", "flag", "inner end", "outer end"}));
}

TEST_F(CoreRoutine, StopRoutineAndStopWithOwner)
{
    int a = stepper.StartRoutine(stepper.Timed(0.1));
    stepper.StartRoutine(stepper.Timed(0.3));
    stepper.StopRoutine(a);
    EXPECT_FALSE(stepper.IsRoutineRunning(a));
    world.Advance(0.2);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"start", "start"}));

    // About 0.1 s of the second wait is left, so the 0.5 s below would finish it if it were still
    // running.
    object.SetActive(false); // deactivation stops routines for good
    object.SetActive(true);
    world.Advance(0.5);
    EXPECT_EQ(stepper.steps.size(), 2u);

    stepper.StartRoutine(stepper.Timed(0.1));
    eng::Ref<Stepper> ref(&stepper);
    object.Destroy();
    world.Advance(0.5);
    EXPECT_FALSE(ref);
}

TEST_F(CoreRoutine, StartingOnAnInactiveObjectIsRefused)
{
    object.SetActive(false);
    // 0 stands for no routine. Calling Timed only creates the coroutine, so "start" is not written
    // either.
    EXPECT_EQ(stepper.StartRoutine(stepper.Timed(0.1)), 0);
    EXPECT_TRUE(stepper.steps.empty());
    EXPECT_TRUE(world.LogContains("Routine not started: "));
}

TEST_F(CoreRoutine, ExceptionsEndOnlyTheirRoutine)
{
    stepper.StartRoutine(stepper.Thrower());
    stepper.StartRoutine(stepper.NestedThrower());
    stepper.StartRoutine(stepper.Timed(0.1));
    world.Advance(0.2);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"start", "caught", "after 0.100000"}));
    // NestedThrower caught its failure itself, so only Thrower's reaches the log.
    EXPECT_EQ(world.LogCount("routine on 'Owner': routine failure"), 1);
}

TEST_F(CoreRoutine, DelayedCallsRunInGameTimeSurviveDeactivationAndDieWithTheOwner)
{
    std::vector<std::string> calls;
    stepper.Invoke(0.2, [&] { calls.push_back("a"); });
    int b = stepper.Invoke(0.2, [&] { calls.push_back("b"); });
    stepper.Invoke(0.1, [&] { throw std::runtime_error("call failure"); });
    stepper.CancelInvoke(b);
    object.SetActive(false);
    world.Advance(0.15);
    EXPECT_TRUE(calls.empty());
    world.Advance(0.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(world.LogContains("delayed call on 'Owner': call failure"));

    // Accepted although the object is inactive; the pending call is dropped with the object.
    stepper.Invoke(0.1, [&] { calls.push_back("late"); });
    object.Destroy();
    world.Advance(0.5);
    EXPECT_EQ(calls.size(), 1u);
}
