#include "tables/InBetweenTestWorld.h"

#include "core/TimerPool.h"
#include "engine/core/Time.h"

#include "../engine/RenderTestSupport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The In Between table offline, drawn frame after frame at 60 frames a second: through the camera's moves
// of the join and of the first deal, and at rest, every frame drawn in part holds what the same frame drawn
// whole draws. The felt and the table, larger than the screen while the camera is near, are stretched where
// each frame draws them.
TEST(InBetweenRedraw, EveryFrameDrawnInPartIsTheWholePicture)
{
    TempDir folder;
    InBetweenTestWorld t(1.0 / 60);
    std::string error;
    auto made = eng::SdlRenderBackend::CreateOffscreen({1280, 720}, error);
    ASSERT_TRUE(made) << error;
    RedrawWatch watch(*made, folder.Path(), 15, 3);
    t.world.App().SetRenderBackend(std::move(made));
    ASSERT_TRUE(t.EnterOffline());
    for (int frame = 0; frame < 10 * 60; ++frame) {
        t.world.Step(1);
        watch.AfterFrame("frame " + std::to_string(frame));
    }
    EXPECT_GT(watch.whole, 30) << "the camera hardly moved";
    EXPECT_GT(watch.partial, 30) << "too few frames were drawn in part";
}

// The Dice Poker demonstration table, drawn the same way through its rounds: dice thrown over the felt,
// labels moving over it, the felt under them drawn again frame after frame.
TEST(DicePokerRedraw, EveryFrameDrawnInPartIsTheWholePicture)
{
    TempDir folder;
    HeadlessWorld::Options options;
    options.fixedStep = 1.0 / 60;
    HeadlessWorld world(options);
    std::string error;
    auto made = eng::SdlRenderBackend::CreateOffscreen({1280, 720}, error);
    ASSERT_TRUE(made) << error;
    RedrawWatch watch(*made, folder.Path(), 15, 20);
    world.App().SetRenderBackend(std::move(made));
    TimerPool::ResetInstance(static_cast<float>(eng::Time::TimeSinceStart()));
    ASSERT_TRUE(world.LoadScene("DicePokerDemo"));
    for (int frame = 0; frame < 8 * 60; ++frame) {
        world.Step(1);
        watch.AfterFrame("frame " + std::to_string(frame));
    }
    EXPECT_GT(watch.whole, 0);
    EXPECT_GT(watch.partial, 120) << "too few frames were drawn in part";
}

} // namespace
