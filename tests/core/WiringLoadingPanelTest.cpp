#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/TimerPool.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace {

// The game manager with the real loading panel prefab as its first child.
class WiringLoadingPanelTest : public ::testing::Test {
protected:
    WiringLoadingPanelTest()
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        EXPECT_TRUE(world.LoadSceneText(R"({ "objects": [ { "name": "GameManager", "children": [ { "name": "Slot" } ] } ] })"));
        eng::Object* launch = world.Find("GameManager");
        // The panel takes the first place before the manager is made, as in the launch scene.
        eng::Object* panel = eng::Instantiate("LoadingPanel", launch);
        panel->SetSiblingIndex(0);
        game = &launch->AddComponent<GameManager>();
        world.Step();
    }

    HeadlessWorld world;
    GameManager* game = nullptr;
};

TEST_F(WiringLoadingPanelTest, DoorsCloseOnShowAndOpenBeforeThePanelGoes)
{
    ASSERT_NE(game->loadingPanel(), nullptr);
    ASSERT_EQ(game->loadingPanel()->Name(), "LoadingPanel");
    game->EnableLoadingPanel(true);
    world.Advance(2.1);
    game->EnableLoadingPanel(false);
    // The doors open (0.35 s) before the panel is switched off.
    world.Step();
    EXPECT_TRUE(game->loadingPanel()->ActiveSelf());
    world.Advance(0.5);
    EXPECT_FALSE(game->loadingPanel()->ActiveSelf());
}

TEST_F(WiringLoadingPanelTest, AHideInTheFrameOfTheShowFromATimerStillClosesThePanel)
{
    // A table line handled inside the timer pool's step hides the panel shown in the same frame.
    TimerPool::Instance().InvokePersistant(0.1f, [this] {
        game->EnableLoadingPanel(true);
        game->EnableLoadingPanel(false);
    });
    world.Advance(1.0);
    EXPECT_TRUE(game->loadingPanel()->ActiveSelf());
    world.Advance(4.0);
    EXPECT_FALSE(game->loadingPanel()->ActiveSelf());
}

} // namespace
