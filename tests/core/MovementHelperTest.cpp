/*
 * Checks ObjectMovementHelper by starting movements on freshly created objects, feeding the helper
 * time in steps and reading back positions, rotations, active flags and end callbacks. Most tests
 * pass time straight to helper.Step; the frame step test sets the step in TimerPool and lets
 * world.Step drive the helper instead. The cases cover the end state of different movement types,
 * multi-point paths, zero times and lengths, objects that vanish while moving, and callbacks that
 * start further movements. World and helper come from the fixture, so a test begins with no
 * movement running.
 */
#include "support/HeadlessWorld.h"

#include "core/ObjectMovementHelper.h"
#include "core/TimerPool.h"

#include "engine/anim/ParticleEffect.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::Object;
using eng::Quat;
using eng::Vec3;
using Type = ObjectMovementHelper::MovementType;

// A quarter is exact in binary, so adding steps brings no rounding error: four steps make exactly
// 1, and step counts map cleanly to the end times checked below.
constexpr float Step = 0.25f;

// Payload that travels with a movement and comes back to its end callback as a pointer to the base
// type. The callback casts it down unchecked, so whoever starts the movement must pass a Record or
// null.
struct Record : IObjectMovementEndCallbackData {
    explicit Record(int v) : value(v) {}
    int value;
};

// Compares by distance, which leaves room for rounding in the interpolation. A NaN coordinate
// makes the comparison false, so it fails the check too.
bool Near(Vec3 a, Vec3 b)
{
    return Vec3::Distance(a, b) < 1e-4f;
}

// Compares by the angle between the rotations rather than by component, since a quaternion and its
// negative describe the same turn.
bool Near(Quat a, Quat b)
{
    return Quat::Angle(a, b) < 0.05f;
}

class MovementHelperTest : public ::testing::Test {
protected:
    // The helper's own frame step reads the shared timer pool's step: a fresh pool makes it 0, so only the
    // explicit steps of a test move anything.
    MovementHelperTest() { TimerPool::ResetInstance(); }
    // The body runs before the members are destroyed and clears the pool again, so a step set by a
    // test, such as 0.1 in the frame step test, does not reach the next one.
    ~MovementHelperTest() override { TimerPool::ResetInstance(); }

    Object& Target(const std::string& name = "Chip") { return Object::Create(name); }

    // Steps the helper until `done` or the step limit; returns the seconds stepped.
    float RunUntil(const bool& done, int limit = 100)
    {
        float seconds = 0;
        // The flag comes in by reference and is read again before each step, so a callback that
        // sets it inside helper.Step ends the loop; the step that set it is still counted. The
        // default limit of 100 steps, 25 seconds, ends a run whose callback does not come.
        for (int i = 0; i < limit && !done; ++i) {
            helper.Step(Step);
            seconds += Step;
        }
        return seconds;
    }

    // Members are built in the order they are declared, so the world has to stand before the
    // helper, whose object is created right after it.
    HeadlessWorld world;
    ObjectMovementHelper& helper = Object::Create("Mover").AddComponent<ObjectMovementHelper>();
};

} // namespace

TEST_F(MovementHelperTest, EachKindReachesItsEndAtItsEndTimeWithItsCallback)
{
    const Vec3 start{0, 0, 0}, end{4, 0, 0}, center{2, 2, 0};
    struct Case {
        Type type;
        float delay;
        float duration;
        bool disableOnEnd;
        // Expected position after half the duration, with the delay not counted. The row for
        // Type::None does not use it, because a pure rotation leaves the position alone.
        Vec3 halfway;
    };
    // The halfway points tell the curves apart. Linear gives 2 of 4; ease out gives 1 - 0.5 * 0.5
    // = 0.75 of the way, so 3; the Bezier curve weighs start, center and end by 0.25, 0.5 and
    // 0.25, which gives x = 1 + 1 = 2 and y = 0.5 * 2 = 1.
    for (const Case& c : {Case{Type::Linear, 0, 1, false, {2, 0, 0}}, Case{Type::Linear, 0.5f, 1, true, {2, 0, 0}},
                          Case{Type::LinearEaseOut, 0, 2, false, {3, 0, 0}}, Case{Type::Bezier, 0.25f, 1, true, {2, 1, 0}},
                          Case{Type::None, 0, 1, false, start}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Object& chip = Target();
        // A place that lies on none of the paths, so a movement has to put the object at its start
        // itself, and a rotation can be seen to leave it here.
        chip.SetPosition({9, 9, 9});
        std::vector<int> ends;
        bool finished = false;
        auto onEnd = [&](IObjectMovementEndCallbackData* data) {
            // Null data is recorded as -1, which keeps the rotation, started without a payload,
            // apart from the movements that must hand back their 7.
            ends.push_back(data ? static_cast<Record*>(data)->value : -1);
            finished = true;
        };
        if (c.type == Type::None) {
            helper.Rotate(chip, c.duration, Vec3::Up(), onEnd, 90);
        } else {
            helper.InitializeObjectMovement(chip, c.type, start, end, center, c.delay, c.duration, c.disableOnEnd,
                                            onEnd, std::make_unique<Record>(7), std::nullopt, 0);
            EXPECT_FALSE(chip.ActiveSelf()) << "hidden until its delay has passed";
            EXPECT_TRUE(Near(chip.Position(), start));
        }
        float seconds = 0;
        // Steps through the delay alone. With a delay of 0.5 this makes two steps, and the object
        // must still be hidden after the second, when the delay has just been used up. The small
        // tolerance guards the comparison against rounding.
        while (seconds + Step <= c.delay + 1e-6f) {
            helper.Step(Step);
            seconds += Step;
            EXPECT_EQ(chip.ActiveSelf(), c.type == Type::None);
        }
        while (seconds < c.delay + c.duration / 2 - 1e-6f) {
            helper.Step(Step);
            seconds += Step;
        }
        EXPECT_TRUE(chip.ActiveSelf());
        EXPECT_TRUE(Near(chip.Position(), c.type == Type::None ? Vec3{9, 9, 9} : c.halfway));
        seconds += RunUntil(finished);
        // The delay and the duration add up with no step lost between them: 0.5 + 1 ends at 1.5
        // seconds, after six steps.
        EXPECT_FLOAT_EQ(seconds, c.delay + c.duration);
        EXPECT_EQ(ends, std::vector<int>{c.type == Type::None ? -1 : 7});
        if (c.type == Type::None) {
            EXPECT_TRUE(Near(chip.LocalRotation(), Quat::AngleAxis(90, Vec3::Up())));
        } else {
            EXPECT_TRUE(Near(chip.Position(), end));
        }
        EXPECT_EQ(chip.ActiveSelf(), !c.disableOnEnd);
        EXPECT_EQ(helper.MovementCount(), 0u);
        // One more step after the end shows that the finished movement is gone and its callback
        // does not run again.
        helper.Step(Step);
        EXPECT_EQ(ends.size(), 1u);
    }
}

TEST_F(MovementHelperTest, TurningLinearMovementEndsAtTheAbsoluteAngle)
{
    Object& card = Target("Card");
    card.SetLocalRotation(Quat::AngleAxis(30, Vec3::Forward()));
    bool done = false;
    helper.Linear(card, {0, 0, 0}, {0, 2, 0}, 0, 1, false, [&](auto*) { done = true; }, nullptr, Vec3::Forward(), 180);
    helper.Step(0.5f);
    // Halfway the card stands at its own 30 degrees plus half of 180, which is 120, and not at
    // 105, the middle between 30 and 180. The last step then sets 180 itself rather than 30 + 180
    // = 210.
    EXPECT_TRUE(Near(card.LocalRotation(), Quat::AngleAxis(120, Vec3::Forward())));
    RunUntil(done);
    EXPECT_TRUE(Near(card.LocalRotation(), Quat::AngleAxis(180, Vec3::Forward())));
    EXPECT_TRUE(Near(card.Position(), {0, 2, 0}));
}

TEST_F(MovementHelperTest, ZeroDurationsEndInTheirFirstStepAtTheEnd)
{
    // A negative duration counts like zero: the movement goes straight to its end instead of
    // running backwards or staying unfinished.
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        Object& a = Target("A");
        Object& b = Target("B");
        Object& c = Target("C");
        int ends = 0;
        auto count = [&](auto*) { ++ends; };
        helper.Linear(a, {1, 0, 0}, {5, 0, 0}, 0, duration, false, count, nullptr, Vec3::Up(), 45);
        helper.LinearMultiplePoints(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, duration, false, {}, count);
        helper.Rotate(c, duration, Vec3::Up(), count, 45);
        helper.Step(0.0f);
        EXPECT_EQ(ends, 0) << "a step of no time passes no delay";
        helper.Step(Step);
        // The second step adds nothing when all is well: the count must still be 3, one end for
        // each of the three movements.
        helper.Step(Step);
        EXPECT_EQ(ends, 3);
        EXPECT_TRUE(Near(a.Position(), {5, 0, 0}));
        EXPECT_TRUE(Near(b.Position(), {1, 1, 0}));
        EXPECT_TRUE(Near(a.LocalRotation(), Quat::AngleAxis(45, Vec3::Up())));
        EXPECT_TRUE(Near(c.LocalRotation(), Quat::AngleAxis(45, Vec3::Up())));
        EXPECT_EQ(helper.MovementCount(), 0u);
    }
}

TEST_F(MovementHelperTest, ZeroStepsAndZeroLengthSegmentsStayFinite)
{
    Object& chip = Target();
    Object& gift = Target("Gift");
    std::vector<int> points;
    int ends = 0;
    helper.Linear(chip, {}, {1, 0, 0}, 0, 1, false, [&](auto*) { ++ends; });
    // The second and third point are the same, so the middle segment has no length and gets no
    // share of the time. It must still be reported, which is why the indices 1, 2 and 3 are all
    // expected.
    helper.LinearMultiplePoints(gift, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 2, false,
                                [&](int index) { points.push_back(index); }, [&](auto*) { ++ends; });
    helper.Step(Step);
    for (int i = 0; i < 5; ++i) {
        helper.Step(0.0f); // a paused clock, or a second pool step in one frame
    }
    EXPECT_TRUE(Near(chip.Position(), {0.25f, 0, 0}));
    const bool never = false;
    // The flag stays false, so the limit alone ends this: 12 steps are 3 seconds, enough for both
    // movements to finish and for a repeated callback to show up.
    RunUntil(never, 12);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(points, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Near(gift.Position(), {2, 0, 0}));
}

TEST_F(MovementHelperTest, PathSharesItsDurationByLengthAndReportsEachPoint)
{
    Object& gift = Target("Gift");
    std::vector<std::pair<float, int>> points;
    bool done = false;
    float seconds = 0;
    // The segments are 3 and 1 long and share 4 seconds, so the speed stays at 1 per second: the
    // second point is due at 3 seconds and the last at 4. The starting point, index 0, is not
    // reported.
    helper.LinearMultiplePoints(
        gift, {{0, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0, 4, true, [&](int index) { points.push_back({seconds, index}); },
        [&](auto*) { done = true; });
    EXPECT_TRUE(Near(gift.Position(), {0, 0, 0}));
    for (int i = 0; i < 6; ++i) {
        helper.Step(Step);
        seconds += Step;
    }
    EXPECT_TRUE(Near(gift.Position(), {1.5f, 0, 0}));
    while (!done && seconds < 10) {
        // The clock is moved before the step here, so that a point reported during the step is
        // recorded with the time at the step's end. The loop above may do it afterwards because no
        // point is reached within its 1.5 seconds.
        seconds += Step;
        helper.Step(Step);
    }
    EXPECT_FLOAT_EQ(seconds, 4);
    EXPECT_EQ(points, (std::vector<std::pair<float, int>>{{3.0f, 1}, {4.0f, 2}}));
    EXPECT_TRUE(Near(gift.Position(), {4, 0, 0}));
    EXPECT_FALSE(gift.ActiveSelf());
}

TEST_F(MovementHelperTest, DegeneratePathsJumpToTheirLastPointAndEnd)
{
    // No point, one point, and three equal points: in none of them is there a length to share the
    // duration by. Such a path skips its 3 seconds and ends in the first step after the delay,
    // without reporting points; the empty one leaves the object where it was.
    const std::vector<std::vector<Vec3>> paths = {{}, {{2, 2, 2}}, {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.size());
        Object& chip = Target();
        chip.SetPosition({7, 7, 7});
        int ends = 0;
        int eachPoint = 0;
        helper.LinearMultiplePoints(chip, path, 0.25f, 3, false, [&](int) { ++eachPoint; }, [&](auto*) { ++ends; });
        helper.Step(Step);
        EXPECT_EQ(ends, 0) << "the delay still holds";
        helper.Step(Step);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(eachPoint, 0);
        EXPECT_TRUE(Near(chip.Position(), path.empty() ? Vec3{7, 7, 7} : path.back()));
        EXPECT_TRUE(std::isfinite(chip.Position().x));
    }
}

TEST_F(MovementHelperTest, MovementsOfGoneOrHiddenObjectsEndWithoutTouchingThem)
{
    Object& destroyed = Target("Destroyed");
    Object& hidden = Target("Hidden");
    Object& waiting = Target("WaitingDestroyed");
    std::vector<std::string> ends;
    helper.Linear(destroyed, {}, {1, 0, 0}, 0, 2, true, [&](auto*) { ends.push_back("destroyed"); });
    helper.Linear(hidden, {}, {1, 0, 0}, 0, 2, false, [&](auto*) { ends.push_back("hidden"); });
    // Still in its 5 second delay when its object goes, so this shows that waiting movements are
    // checked for a lost object as well.
    helper.Linear(waiting, {}, {1, 0, 0}, 5, 2, false, [&](auto*) { ends.push_back("waiting"); });
    helper.Step(Step);
    const Vec3 hiddenAt = hidden.Position();

    destroyed.Destroy();
    waiting.Destroy();
    // Runs a frame after Destroy before the helper is stepped again. The pool's step is 0, so this
    // frame moves nothing, and the two destroyed references are not used from here on.
    world.Step();
    hidden.SetActive(false);
    helper.Step(Step);
    // The ends come in the order the movements were started. The waiting one follows the hidden
    // one, so it was ended in this same step and not when its delay ran out.
    EXPECT_EQ(ends, (std::vector<std::string>{"destroyed", "hidden", "waiting"}));
    EXPECT_TRUE(Near(hidden.Position(), hiddenAt)) << "not moved on in its last step";
    EXPECT_FALSE(hidden.ActiveSelf());
    EXPECT_EQ(helper.MovementCount(), 0u);
}

TEST_F(MovementHelperTest, EndingAndStartingInCallbacksLeavesNoMovementBehind)
{
    Object& first = Target("First");
    Object& second = Target("Second");
    Object& third = Target("Third");
    Object& late = Target("Late");
    std::vector<std::string> ends;
    helper.Linear(first, {}, {1, 0, 0}, 0, 0.5f, false, [&](auto*) {
        ends.push_back("first");
        // Adds a movement while the helper is still working through the others in its step, so
        // adding must not disturb the entries that are yet to be handled.
        helper.Linear(late, {}, {1, 0, 0}, 0, 1, false, [&](auto*) { ends.push_back("late"); });
    });
    helper.Linear(second, {}, {1, 0, 0}, 0, 0.5f, false, [&](auto*) { ends.push_back("second"); });
    helper.Linear(third, {}, {4, 0, 0}, 0, 1, false, [&](auto*) { ends.push_back("third"); });
    helper.Step(Step);
    helper.Step(Step);
    EXPECT_EQ(ends, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(Near(third.Position(), {2, 0, 0})) << "the third still advanced in the frame the others ended";
    EXPECT_TRUE(Near(late.Position(), {0, 0, 0})) << "started in a callback: begins in the next step";
    // The third and the late movement remain; the two that ended are no longer counted.
    EXPECT_EQ(helper.MovementCount(), 2u);
    const bool never = false;
    // Four steps are 1 second: the third needs two of them to complete its own second, the late
    // one needs all four, which gives the order below.
    RunUntil(never, 4);
    EXPECT_EQ(ends, (std::vector<std::string>{"first", "second", "third", "late"}));
    EXPECT_TRUE(helper.movingObjects.empty());
}

TEST_F(MovementHelperTest, FrameStepAdvancesByTheTimerPoolsStep)
{
    Object& chip = Target();
    helper.Linear(chip, {}, {10, 0, 0}, 0, 1);
    // The pool is stepped before the frame because the helper reads the step it left behind: 0.1
    // of a 1 second movement over 10 is 1. A later pool step of 0 freezes the movement.
    TimerPool::Instance().Step(0.1f);
    world.Step();
    EXPECT_TRUE(Near(chip.Position(), {1, 0, 0}));
    TimerPool::Instance().Step(0.0f);
    world.Step();
    EXPECT_TRUE(Near(chip.Position(), {1, 0, 0}));
}

// The end of a movement depends on whether its object is to be hidden. The object that stays
// reports its end at once, while the one to be hidden first lets its live particles run out and
// reports after that.
TEST_F(MovementHelperTest, LoopingEffectsStopEmittingAndFadeBeforeTheObjectHides)
{
    Object& sparkle = Target("Sparkle");
    eng::ParticleEffect& effect = sparkle.AddComponent<eng::ParticleEffect>();
    effect.SetLooping(true);
    effect.SetMaxLifetime(0.5f);
    Object& plain = Target("Plain");
    eng::ParticleEffect& plainEffect = plain.AddComponent<eng::ParticleEffect>();
    plainEffect.SetLooping(true);

    std::vector<std::string> ends;
    helper.Linear(sparkle, {}, {1, 0, 0}, 0, 0.5f, true, [&](auto*) { ends.push_back("sparkle"); });
    helper.Linear(plain, {}, {1, 0, 0}, 0, 0.5f, false, [&](auto*) { ends.push_back("plain"); });
    effect.Play();
    plainEffect.Play();
    // The world is not stepped here, so the effects must be advanced by hand, after the helper,
    // for the particles to age at the same pace as the movement.
    auto frame = [&] {
        helper.Step(Step);
        effect.Step(Step);
        plainEffect.Step(Step);
    };
    frame();
    frame();
    EXPECT_EQ(ends, std::vector<std::string>{"plain"}) << "kept on screen: its effect simply stops";
    EXPECT_FALSE(plainEffect.IsPlaying());
    EXPECT_FALSE(effect.IsPlaying()) << "emission stopped at the end";
    EXPECT_TRUE(sparkle.ActiveSelf()) << "its live particles are still fading";
    // Three more frames are 0.75 seconds, longer than the 0.5 seconds a particle can live, so the
    // fading must be over by then.
    for (int i = 0; i < 3 && ends.size() < 2; ++i) {
        frame();
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"plain", "sparkle"}));
    EXPECT_FALSE(sparkle.ActiveSelf());
    EXPECT_EQ(helper.MovementCount(), 0u);
}
