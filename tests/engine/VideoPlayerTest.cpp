/*
 * Tests the video player, which shows a clip as a series of pictures on the Image of the same
 * object. MakePlayer sets up the object and the clip, and each test then attaches its listeners,
 * calls Play and advances the world's time. Covered are a full run, an early Stop, and clips
 * written to a temporary folder that are missing or broken.
 */
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The component pointers belong to the object in the world, so a Player must not be used after its
// world is gone.
struct Player {
    eng::VideoPlayer* video = nullptr;
    eng::Image* image = nullptr;
    int finished = 0;
    std::vector<std::string> errors;
};

// Listeners are left to the caller, because they capture the caller's own Player by reference.
Player MakePlayer(HeadlessWorld& world, const std::string& clip)
{
    EXPECT_TRUE(world.LoadSceneText(R"({ "objects": [ { "name": "Video" } ] })"));
    eng::Object* o = world.Find("Video");
    Player p;
    p.image = &o->AddComponent<eng::Image>();
    p.video = &o->AddComponent<eng::VideoPlayer>();
    p.video->SetClip(clip);
    return p;
}

TEST(VideoPlayer, SplashPlaysItsFramesOnTheImageAndFinishesOnce)
{
    HeadlessWorld world;
    Player p = MakePlayer(world, "Video/Splash");
    p.video->onFinished.AddListener([&] { ++p.finished; });
    p.video->onError.AddListener([&](const std::string& e) { p.errors.push_back(e); });
    p.video->Play();
    ASSERT_TRUE(p.video->IsPlaying());
    // The first picture is there as soon as Play returns, before any time has passed.
    EXPECT_EQ(p.image->Sprite(), "Video/Splash/frame_00");
    world.Advance(1.0);
    EXPECT_TRUE(p.video->IsPlaying());
    EXPECT_NEAR(p.video->CurrentFrame(), 8, 1);
    // The name is built with a single digit, which holds for the frames 7 to 9 allowed above.
    EXPECT_EQ(p.image->Sprite(), "Video/Splash/frame_0" + std::to_string(p.video->CurrentFrame()));
    // At about 8 frames a second the 24 frames last 3 seconds, so 3.5 seconds in all is past the
    // end. The last picture stays on the image.
    world.Advance(2.5);
    EXPECT_FALSE(p.video->IsPlaying());
    EXPECT_EQ(p.finished, 1);
    EXPECT_EQ(p.image->Sprite(), "Video/Splash/frame_23");
    world.Advance(1.0);
    EXPECT_EQ(p.finished, 1);
    EXPECT_TRUE(p.errors.empty());
}

TEST(VideoPlayer, StopEndsPlayWithoutNotification)
{
    HeadlessWorld world;
    Player p = MakePlayer(world, "Video/Splash");
    p.video->onFinished.AddListener([&] { ++p.finished; });
    p.video->Play();
    world.Advance(0.5);
    p.video->Stop();
    // Longer than the whole clip, so a player that merely paused or ran on would have finished by
    // now.
    world.Advance(5);
    EXPECT_FALSE(p.video->IsPlaying());
    EXPECT_EQ(p.finished, 0);
}

TEST(VideoPlayer, MissingOrBrokenClipsRaiseAClearError)
{
    TempDir dir;
    auto res = dir.Path() / "Resources" / "Video";
    std::filesystem::create_directories(res);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a world reads it.
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(res / name) << text; };
    write("BadJson.json", "{ \"fps\": 8, \"frames\": [");
    write("NoFrames.json", R"({ "fps": 8, "frames": [] })");
    write("BadRate.json", R"({ "fps": 0, "frames": ["Video/one"] })");
    write("NotPicture.json", R"({ "fps": 8, "frames": ["Video/text"] })");
    write("text.png", "this is not a png");
    struct Case {
        std::string clip;
        std::string message;
    };
    std::vector<Case> cases = {
        {"Video/Missing", "video file not found: Video/Missing"},
        {"Video/BadJson", "video file Video/BadJson is broken"},
        {"Video/NoFrames", "no frames"},
        {"Video/BadRate", "fps must be above 0"},
        {"Video/NotPicture", "frame Video/text is missing or not a PNG picture"},
    };
    for (const auto& c : cases) {
        HeadlessWorld::Options options;
        options.assetsDir = dir.Path();
        HeadlessWorld world(options);
        Player p = MakePlayer(world, c.clip);
        // Attached before Play, so that an error raised during that call is heard too.
        p.video->onError.AddListener([&](const std::string& e) { p.errors.push_back(e); });
        p.video->onFinished.AddListener([&] { ++p.finished; });
        p.video->Play();
        world.Advance(0.2);
        // Exactly one error: a player that tried again in each frame would report more during the
        // time advanced. Stopping here on failure also protects the access to the first entry
        // below.
        ASSERT_EQ(p.errors.size(), 1u) << c.clip;
        EXPECT_NE(p.errors[0].find(c.message), std::string::npos) << p.errors[0];
        EXPECT_FALSE(p.video->IsPlaying());
        EXPECT_EQ(p.finished, 0);
    }
}

} // namespace
