/*
 * Tests that objects with nothing to do cost the frame walk nothing, and that an object which gets
 * work is back in the walk at its place. BuildTable and LayChip make a world full of resting
 * chips, CoreProbe components write the calls they get to a shared journal, and the tests step the
 * world and compare that journal with an exact list. FrameWalkVisits gives the cost of the walk,
 * so a world has to be stepped to rest before its resting count is taken.
 */
#include "CoreProbe.h"
#include "support/HeadlessWorld.h"

#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using eng::Object;
using Events = std::vector<std::string>;

namespace {

// A component with no frame work of its own, like a chip's picture.
class Still : public eng::Component {
};

// Activates its target from its first frame.
class Waker : public eng::Component {
public:
    eng::Ref<Object> target;
    void OnFirstFrame() override
    {
        if (Object* t = target.Get()) {
            t->SetActive(true);
        }
    }
};

// Runs up to the wait when started, so the note falls in the following frame. The coroutine keeps
// only a reference, so the probe has to outlive it.
eng::Routine OneFrameLater(CoreProbe& probe)
{
    co_await eng::NextFrame();
    probe.Note("routine");
}

// What a chip lying on the table is made of: an active picture, an inactive label, and a delayed call
// that has run (its flight's end).
Object& LayChip(Object& table, int index)
{
    Object& chip = Object::Create("Chip" + std::to_string(index), &table);
    // The call stays pending until a step runs it, so a fresh chip is not at rest yet.
    chip.AddComponent<Still>().Invoke(0.0, [] {});
    Object& label = Object::Create("Amount", &chip);
    // Switched off before its component is added, so that component is neither created nor shown.
    label.SetActive(false);
    label.AddComponent<Still>();
    return chip;
}

// A table with one framing probe and `chips` chips in the running world, stepped until they rest.
Object& BuildTable(HeadlessWorld& world, int chips)
{
    Object& table = Object::Create("Table");
    table.AddComponent<CoreProbe>("table");
    for (int i = 0; i < chips; ++i) {
        LayChip(table, i);
    }
    // Runs the table's first frame and the chips' delayed calls; clearing the journal then leaves
    // a test only its own entries.
    world.Step(3);
    CoreProbe::Journal().clear();
    return table;
}

class CoreFrameWalk : public ::testing::Test {
protected:
    // The journal is static and outlives the worlds, so entries of an earlier test would otherwise
    // show up here.
    void SetUp() override { CoreProbe::Journal().clear(); }
};

} // namespace

TEST_F(CoreFrameWalk, RestingObjectsAddNothingToTheFrameWalks)
{
    std::vector<std::size_t> visits;
    for (int chips : {0, 1, 360}) {
        HeadlessWorld world;
        BuildTable(world, chips);
        world.Step();
        EXPECT_EQ(CoreProbe::Journal(), (Events{"table.OnFrame"})) << chips << " chips";
        visits.push_back(world.App().FrameWalkVisits());
    }
    // Holds all three counts to the first one: 360 chips may cost no more visits than none.
    EXPECT_EQ(visits, (std::vector<std::size_t>{visits[0], visits[0], visits[0]}));
}

TEST_F(CoreFrameWalk, AWokenObjectWorksInTheNextFrame)
{
    struct Case {
        const char* what;
        std::function<void(HeadlessWorld& world, Object& sleeper, CoreProbe& probe)> wake;
        Events next; // the journal of the next frame, after what the wake-up itself calls
    };
    const std::vector<Case> cases = {
        {"activated", [](HeadlessWorld&, Object& sleeper, CoreProbe&) { sleeper.SetActive(true); },
         {"sleeper.OnFirstFrame", "table.OnFrame", "sleeper.OnFrame"}},
        {"its parent activated",
         [](HeadlessWorld&, Object& sleeper, CoreProbe&) {
             // With the parent off, the sleeper's own flag changes nothing yet; the wake-up comes
             // from the parent's activation.
             sleeper.Parent()->SetActive(false);
             sleeper.SetActive(true);
             sleeper.Parent()->SetActive(true);
         },
         {"sleeper.OnFirstFrame", "table.OnFrame", "sleeper.OnFrame"}},
        {"enabled after its first frame",
         [](HeadlessWorld& world, Object& sleeper, CoreProbe& probe) {
             // The first frame is used up here, so enabling later brings OnFrame without a second
             // OnFirstFrame.
             sleeper.SetActive(true);
             world.Step();
             probe.SetEnabled(false);
             world.Step();
             probe.SetEnabled(true);
         },
         {"table.OnFrame", "sleeper.OnFrame"}},
        {"given a delayed call",
         [](HeadlessWorld&, Object&, CoreProbe& probe) { probe.Invoke(0.0, [&probe] { probe.Note("call"); }); },
         {"table.OnFrame", "sleeper.call"}},
        {"given a routine",
         [](HeadlessWorld& world, Object& sleeper, CoreProbe& probe) {
             sleeper.SetActive(true);
             world.Step();
             probe.StartRoutine(OneFrameLater(probe));
         },
         {"table.OnFrame", "sleeper.OnFrame", "sleeper.routine"}},
    };
    for (const Case& c : cases) {
        HeadlessWorld world;
        Object& table = BuildTable(world, 100);
        Object& sleeper = Object::Create("Sleeper", &LayChip(table, 100));
        sleeper.SetActive(false);
        auto& probe = sleeper.AddComponent<CoreProbe>("sleeper");
        world.Step(3);
        const std::size_t resting = world.App().FrameWalkVisits();
        c.wake(world, sleeper, probe);
        // Drops what the wake-up called at once, such as OnCreate and OnShow on activation.
        CoreProbe::Journal().clear();
        world.Step();
        EXPECT_EQ(CoreProbe::Journal(), c.next) << c.what;
        EXPECT_GT(world.App().FrameWalkVisits(), resting) << c.what;
    }
}

TEST_F(CoreFrameWalk, ObjectsWokenDuringAWalkKeepTheirPlaceInIt)
{
    // Woken ahead of the walk by an earlier component's first frame: its own first frame comes in the same
    // frame. Woken behind it: in the next.
    HeadlessWorld world;
    Object& table = BuildTable(world, 50);
    Object& behind = Object::Create("Behind", &table);
    behind.SetActive(false);
    behind.AddComponent<CoreProbe>("behind");
    // Sits between Behind and Ahead in creation order, which is what puts one target behind the
    // walk and the other ahead of it.
    Object& wakers = Object::Create("Wakers", &table);
    auto& wakeAhead = wakers.AddComponent<Waker>();
    auto& wakeBehind = wakers.AddComponent<Waker>();
    Object& ahead = Object::Create("Ahead", &table);
    ahead.SetActive(false);
    ahead.AddComponent<CoreProbe>("ahead");
    wakeAhead.target = &ahead;
    wakeBehind.target = &behind;
    CoreProbe::Journal().clear();
    world.Step();
    EXPECT_EQ(CoreProbe::Journal(), (Events{"ahead.OnCreate", "ahead.OnShow", "behind.OnCreate", "behind.OnShow",
                                            "ahead.OnFirstFrame", "table.OnFrame", "ahead.OnFrame"}));
    CoreProbe::Journal().clear();
    world.Step();
    EXPECT_EQ(CoreProbe::Journal(), (Events{"behind.OnFirstFrame", "table.OnFrame", "behind.OnFrame", "ahead.OnFrame"}));
}

TEST_F(CoreFrameWalk, ComponentsAfterDestroyedOnesKeepTheirWork)
{
    HeadlessWorld world;
    Object& table = BuildTable(world, 70);
    Object& doomed = Object::Create("Doomed", &table);
    doomed.AddComponent<CoreProbe>("doomed");
    Object& later = Object::Create("Later", &table);
    auto& probe = later.AddComponent<CoreProbe>("later");
    Object& sleeper = Object::Create("Sleeper", &table);
    sleeper.SetActive(false);
    sleeper.AddComponent<CoreProbe>("sleeper");
    world.Step();
    probe.Invoke(0.05, [&probe] { probe.Note("call"); });
    for (int i = 0; i < 40; ++i) {
        // Destruction waits for the end of the step, so the children keep their indices and this
        // marks the 40 distinct chips 0 to 39.
        table.GetChild(i)->Destroy();
    }
    doomed.Destroy();
    world.Step();
    CoreProbe::Journal().clear();
    world.Step();
    // Two steps of 1/60 s make about 0.033 s, so the 0.05 s call is still pending; it has to
    // survive the removal of the 40 chips and Doomed ahead of it.
    EXPECT_EQ(CoreProbe::Journal(), (Events{"table.OnFrame", "later.OnFrame"}));
    world.Advance(0.05);
    EXPECT_EQ(std::count(CoreProbe::Journal().begin(), CoreProbe::Journal().end(), "later.call"), 1);
    sleeper.SetActive(true);
    CoreProbe::Journal().clear();
    world.Step();
    EXPECT_EQ(CoreProbe::Journal(), (Events{"sleeper.OnFirstFrame", "table.OnFrame", "later.OnFrame", "sleeper.OnFrame"}));
}
