/*
 * Rolls numbers on text labels and digit pictures with hand-fed time steps, so that each expected
 * value can be worked out beforehand. The tests start a roll through the shared manager, advance
 * it with Step, then compare the shown digits, the number of end callbacks and the length of the
 * counter list. A delayed callback runs on a second clock, the TimerPool, which the tests step
 * separately from the manager.
 */
#include "support/HeadlessWorld.h"

#include "core/RollingNumberManager.h"
#include "core/TimerPool.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using eng::Object;

namespace {

const std::vector<std::string> Digits = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9"};

// Fresh shared counters and timers around each test.
struct FreshShared {
    FreshShared()
    {
        RollingNumberManager::ResetInstance();
        TimerPool::ResetInstance();
    }
    ~FreshShared()
    {
        RollingNumberManager::ResetInstance();
        TimerPool::ResetInstance();
    }
};

class RollingNumberTest : public ::testing::Test {
protected:

    eng::Text& Label() { return Object::Create("Chips").AddComponent<eng::Text>(); }

    // A digit parent with one template child.
    Object& DigitRow()
    {
        Object& row = Object::Create("Digits");
        Object& first = Object::Create("Digit", &row);
        first.AddComponent<eng::Image>();
        return row;
    }

    // Joins the active children's digits in child order, dropping the first letter of the sprite
    // name, so "d6", "d1", "d7" read as "617". Inactive children are skipped, and an active one
    // without a sprite shows up as "?".
    std::string Shown(const Object& row) const
    {
        std::string digits;
        for (const auto& child : row.Children()) {
            if (child->ActiveSelf()) {
                const std::string& sprite = child->GetComponent<eng::Image>()->Sprite();
                digits += sprite.empty() ? "?" : sprite.substr(1);
            }
        }
        return digits;
    }

    // Members are built in this order and destroyed in reverse: the reset comes before the manager
    // reference below is taken, and the last reset runs after the world is gone.
    FreshShared fresh;
    HeadlessWorld world;
    RollingNumberManager& manager = RollingNumberManager::Instance();
};

} // namespace

TEST_F(RollingNumberTest, TextCountsToItsTargetInItsDuration)
{
    eng::Text& label = Label();
    int ends = 0;
    manager.StartRolling(&label, 1000, 25000, 1, 0, [&] { ++ends; });
    // A step of no time draws the start value without moving the roll on.
    manager.Step(0);
    EXPECT_EQ(label.GetText(), "1,000");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        manager.Step(0.25f);
        shown.push_back(label.GetText());
    }
    // Each quarter second adds a quarter of 24,000, so the values are 7,000, 13,000, 19,000 and
    // 25,000; the first is still written in full, the others in thousands.
    EXPECT_EQ(shown, (std::vector<std::string>{"7,000", "13K", "19K", "25K"}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(manager.CounterCount(), 0u);
}

TEST_F(RollingNumberTest, DigitPicturesGrowFromTheTemplate)
{
    Object& row = DigitRow();
    row.SetActive(false);
    bool done = false;
    manager.StartRolling(&row, 0, 1234, 0.5f, 0, true, Digits, [&] { done = true; });
    EXPECT_TRUE(row.ActiveSelf());
    // Starting activates the row but hides its template digit; digits appear with the first step.
    EXPECT_FALSE(row.GetChild(0)->ActiveSelf());
    manager.Step(0.25f);
    EXPECT_EQ(Shown(row), "617");
    manager.Step(0.25f);
    EXPECT_TRUE(done);
    EXPECT_EQ(row.ChildCount(), 4) << "three more digit objects";
    EXPECT_EQ(Shown(row), "1234");
}

TEST_F(RollingNumberTest, ZeroDurationsNegativeValuesAndHugeAmountsAreSafe)
{
    struct Case {
        std::int64_t from;
        std::int64_t to;
        float duration;
        float step;
        std::string text;
    };
    // A zero or negative duration ends in the first step, whatever its length. The K form cuts the
    // last three digits off instead of rounding: 20,000,001 gives 20,000K. The lowest negative
    // value is written in full.
    for (const Case& c : {Case{5, 900, 0, 0, "900"}, Case{5, 900, -2, 0.1f, "900"},
                          Case{0, INT64_MAX, 1, 1, "9,223,372,036,854,775K"},
                          Case{0, INT64_MIN, 1, 1, "-9,223,372,036,854,775,808"},
                          Case{20000000, 20000001, 1, 1, "20,000K"}}) {
        SCOPED_TRACE(c.text);
        eng::Text& label = Label();
        int ends = 0;
        manager.StartRolling(&label, c.from, c.to, c.duration, 0, [&] { ++ends; });
        manager.Step(c.step);
        EXPECT_EQ(label.GetText(), c.text);
        EXPECT_EQ(ends, 1);
    }
    // The digit form shows a negative value as 0 instead of a sign picture.
    Object& row = DigitRow();
    // The duration of 0 ends this roll in the next step, so the empty callback has to be accepted
    // there.
    manager.StartRolling(&row, -50, -10, 0, 0, true, Digits, {});
    manager.Step(0);
    EXPECT_EQ(Shown(row), "0");
}

TEST_F(RollingNumberTest, DelayedCallbackRunsLaterAndDiesWithTheScene)
{
    eng::Text& label = Label();
    int ends = 0;
    manager.StartRolling(&label, 0, 10, 0.5f, 2.5f, [&] { ++ends; });
    manager.Step(0.5f);
    EXPECT_EQ(label.GetText(), "10");
    EXPECT_EQ(ends, 0);
    // 2.0 of the 2.5 seconds of delay have passed here; the next half second completes them. The
    // counter leaves the list only once the callback has run.
    TimerPool::Instance().Step(2.0f);
    EXPECT_EQ(ends, 0);
    TimerPool::Instance().Step(0.5f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(manager.CounterCount(), 0u);

    manager.StartRolling(&label, 0, 10, 0.5f, 2.5f, [&] { ++ends; });
    manager.Step(0.5f);
    TimerPool::Instance().ReleaseSceneTimers(); // leaving the scene
    TimerPool::Instance().Step(3.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(manager.CounterCount(), 1u) << "the inert counter stays in the list";
}

TEST_F(RollingNumberTest, GoneTargetsStopWithoutCallbacks)
{
    eng::Text& label = Label();
    Object& row = DigitRow();
    int ends = 0;
    // Both references are read after the targets are destroyed, which relies on the manager
    // keeping stopped counters in its list.
    RollingNumberCounter& text = manager.StartRolling(&label, 0, 100, 1, 0, [&] { ++ends; });
    RollingNumberCounter& digits = manager.StartRolling(&row, 0, 100, 1, 0, true, Digits, [&] { ++ends; });
    manager.Step(0.25f);
    label.GetObject().Destroy();
    row.Destroy();
    world.Step();
    manager.Step(0.25f);
    // Goes past the full duration of 1, so a counter still running would end here and raise ends.
    manager.Step(1);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(text.isRollingNumberCounter);
    EXPECT_FALSE(digits.isRollingNumberCounter);
}

TEST_F(RollingNumberTest, CountersEndingOrClearedInOneStepMissNoOther)
{
    eng::Text& a = Label();
    eng::Text& b = Label();
    eng::Text& c = Label();
    eng::Text& d = Label();
    std::vector<std::string> ends;
    RollingNumberCounter* cleared = nullptr;
    manager.StartRolling(&a, 0, 10, 0.5f, 0, [&] {
        ends.push_back("a");
        manager.StartRolling(&a, 0, 5, 0.5f, 0, [&] { ends.push_back("late"); });
    });
    manager.StartRolling(&b, 0, 20, 0.5f, 0, [&] {
        ends.push_back("b");
        manager.ClearCounter(cleared);
    });
    // Must be set before the first step, because b's callback reads this pointer when it ends.
    cleared = &manager.StartRolling(&c, 0, 40, 1, 0, [&] { ends.push_back("c"); });
    manager.StartRolling(&d, 0, 40, 1, 0, [&] { ends.push_back("d"); });
    manager.Step(0.5f);
    EXPECT_EQ(ends, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.GetText(), "") << "cleared before its turn in the step";
    EXPECT_EQ(d.GetText(), "20") << "stepped although three counters before it ended or were cleared";
    EXPECT_EQ(a.GetText(), "10") << "the counter started in a callback begins in the next step";
    // Five counters were started; a and b ended and c was cleared, which leaves d and the late
    // one.
    EXPECT_EQ(manager.CounterCount(), 2u);
    manager.Step(0.5f);
    EXPECT_EQ(ends, (std::vector<std::string>{"a", "b", "d", "late"}));
    EXPECT_EQ(c.GetText(), "");

    RollingNumberCounter& cancelled = manager.StartRolling(&b, 0, 20, 1, 0, [&] { ends.push_back("never"); });
    cancelled.CancelRolling();
    // Longer than the roll's duration of 1, so without the cancel its callback would add "never".
    manager.Step(2);
    EXPECT_EQ(manager.CounterCount(), 1u) << "a cancelled counter stays, inert";
    manager.ClearAllCounters();
    EXPECT_EQ(manager.CounterCount(), 0u);
    EXPECT_EQ(ends.size(), 4u);
}

TEST_F(RollingNumberTest, MainLoopStepUsesTheTimerPoolsStep)
{
    eng::Text& label = Label();
    manager.StartRolling(&label, 0, 100, 1, 0, {});
    // The pool has to step first: Update takes no time of its own and uses the pool's last step,
    // here half of the duration, hence 50.
    TimerPool::Instance().Step(0.5f);
    manager.Update();
    EXPECT_EQ(label.GetText(), "50");
}
