/*
 * Loads scenes in a headless world and checks what happens to objects, components and listeners
 * when one scene replaces another. CoreProbe components write their lifecycle calls into a
 * journal, to which the tests add their own lines, so a single comparison covers the order of the
 * whole swap. Loads asked of the world take effect at once, while a file load queued on the scene
 * manager waits for the next Step.
 */
#include "CoreProbe.h"
#include "support/HeadlessWorld.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <fstream>

using eng::Object;
using Events = std::vector<std::string>;

namespace {

// Two scene files in the test's data folder: First (Keep + Old) and Second (New).
class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The journal is static and outlives each fixture, so entries from an earlier test would
        // otherwise remain in it.
        CoreProbe::Journal().clear();
        Write("First", R"({ "objects": [
            { "name": "Keep", "components": [ { "type": "CoreProbe", "properties": { "label": "Keep" } } ] },
            { "name": "Old", "components": [ { "type": "CoreProbe", "properties": { "label": "Old" } } ] } ] })");
        Write("Second", R"({ "objects": [
            { "name": "New", "components": [ { "type": "CoreProbe", "properties": { "label": "New" } } ] } ] })");
    }

    std::filesystem::path File(const std::string& name) { return world.DataDir() / (name + ".json"); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    void Write(const std::string& name, const std::string& json) { std::ofstream(File(name)) << json; }
    Events& Journal() { return CoreProbe::Journal(); }

    HeadlessWorld world;
};

} // namespace

TEST_F(SceneLoad, QueuedLoadReplacesSceneKeepsPersistentAndNotifiesBeforeFirstFrames)
{
    ASSERT_TRUE(world.LoadSceneFile(File("First")));
    world.Find("Keep")->DontDestroyOnLoad();
    // The reference turns false once its object is destroyed, which is how the end of Old is
    // checked further down.
    eng::Ref<Object> old(world.Find("Old"));
    world.Scenes().AddSceneLoadedListener([&](eng::Scene& scene) {
        Journal().push_back("loaded " + scene.Name());
        // Subscribing during the notification takes effect from the next one.
        world.Scenes().AddSceneLoadedListener([&](eng::Scene&) { Journal().push_back("late listener"); });
    });
    // Keep and Old get their first frame here, before the journal is cleared. That is why Keep
    // shows only OnFrame after the swap, while New shows OnFirstFrame as well.
    world.Step();
    Journal().clear();

    world.Scenes().LoadSceneFile(File("Second"));
    EXPECT_NE(world.Find("Old"), nullptr) << "the load waits for the frame's scene step";
    world.Step();
    // The old scene is torn down before the new one is created, and listeners run after New is
    // shown but before its first frame. No late listener entry appears, because it was added
    // during this very notification.
    EXPECT_EQ(Journal(), (Events{"Old.OnHide", "Old.OnDestroyed", "New.OnCreate", "New.OnShow", "loaded Second",
                                 "New.OnFirstFrame", "Keep.OnFrame", "New.OnFrame"}));
    EXPECT_FALSE(old);
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "Second");
    EXPECT_NE(world.Find("Keep"), nullptr);

    Journal().clear();
    ASSERT_TRUE(world.LoadSceneFile(File("Second")));
    // The first listener runs again on this load and adds a second late listener, which again
    // misses the current notification. So the count is one, not two.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "late listener"), 1);
}

TEST_F(SceneLoad, RejectedSceneLeavesTheCurrentOneRunning)
{
    ASSERT_TRUE(world.LoadSceneFile(File("First")));
    Write("Broken", R"({ "objects": [ { "name": "X", "components": [ { "type": "NoSuchThing" } ] } ] })");
    // Queuing reports nothing to the caller; the file is refused during the step, and the scene
    // already running must survive that.
    world.Scenes().LoadSceneFile(File("Broken"));
    world.Step();
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "First");
    EXPECT_NE(world.Find("Old"), nullptr);
    EXPECT_FALSE(world.Scenes().LoadSceneNow("Missing"));
    EXPECT_TRUE(world.LogContains("Scene 'Missing' not found: "));
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "First");
}

TEST_F(SceneLoad, ListenerOwnedByAComponentDiesWithIt)
{
    Object& owner = Object::Create("Owner");
    auto& probe = owner.AddComponent<CoreProbe>("Owner");
    int calls = 0;
    // The reference ties the callback to the component's life, so no explicit removal is needed
    // when the owner is destroyed.
    world.Scenes().AddSceneLoadedListener(eng::Ref<eng::Component>(&probe), [&](eng::Scene&) { ++calls; });
    owner.Destroy();
    world.Step();
    ASSERT_TRUE(world.LoadSceneFile(File("First")));
    EXPECT_EQ(calls, 0);
}

TEST_F(SceneLoad, TheLaunchSceneLoadsAndATickerLogsOnceASecond)
{
    ASSERT_TRUE(world.LoadScene("GameLaunch"));
    EXPECT_NE(world.Find("Canvas"), nullptr);
    ASSERT_TRUE(world.LoadSceneText(R"({ "objects": [ { "name": "T", "components": [
        { "type": "TickLogger", "properties": { "text": "tick" } } ] } ] })"));
    // After 1.9 seconds only one full second has passed, giving one line; the next 0.1 brings the
    // total to 2.0 and the second tick.
    world.Advance(1.9);
    EXPECT_EQ(world.LogCount("tick "), 1);
    world.Advance(0.1);
    EXPECT_TRUE(world.LogContains("tick 2"));
}
