/*
 * Runs the lobby's splash video in a headless world: skipped by a tap, played to its end, switched
 * off, and failing on a missing clip. Each test sets the switch, loads the lobby and steps frames,
 * then checks the video object and the menu screen. The static VideoPlay::isPlayed outlives a
 * scene, so a second lobby load in the same run goes straight to the menu.
 */
#include "LaunchWorld.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/ScreenManager.h"
#include "core/VideoPlay.h"
#include "net/SocketManager.h"

#include "engine/core/Object.h"
#include "engine/video/VideoPlayer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* Managers = R"({ "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager" }, { "type": "ScreenManager" } ] } ] })";

// The lobby scene's splash video over its main menu screen, with the whole-run managers loaded first.
class LaunchSplashVideo : public ::testing::Test {
protected:
    LaunchSplashVideo()
    {
        // An earlier test may have left the static flag true, which would keep the video from
        // starting, so it is cleared before any scene loads.
        VideoPlay::isPlayed = false;
        EXPECT_TRUE(world.LoadSceneText(Managers, "GameLaunch"));
        world.Step();
    }
    ~LaunchSplashVideo() override { VideoPlay::isPlayed = false; }

    void LoadLobby(bool splashSwitch)
    {
        // Set before the load, so the lobby's objects find the switch in place from their first
        // frame.
        GameModelFactory::Instance().gameData.splashSwitch = splashSwitch;
        ASSERT_TRUE(world.LoadScene("Lobby"));
    }
    eng::Object& Video() { return *world.Find("SplashCanvas/Video"); }
    eng::VideoPlayer& Player() { return *Video().GetComponent<eng::VideoPlayer>(); }
    bool MenuShown()
    {
        return world.Find("Canvas/MainMenu")->ActiveSelf() &&
               ScreenManager::Instance()->ActiveScreen() == ScreenManager::UIScreens::MainMenu;
    }
    void Tap()
    {
        // One frame runs with the pointer down; the release is fed without a further step. A test
        // that wants a frame after the release must step itself, as the switch-off test does.
        world.App().GetInput().FeedPointerDown({640, 360});
        world.Step();
        world.App().GetInput().FeedPointerUp({640, 360});
    }

    // Initialised before the constructor body runs, so the shared objects are cleared before the
    // world exists.
    HeadlessWorld world{FreshLaunchOptions()};
};

TEST_F(LaunchSplashVideo, ATapSkipsTheVideoAndItPlaysOncePerRun)
{
    LoadLobby(true);
    world.Step();
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(MenuShown());
    world.Advance(1.0);
    EXPECT_TRUE(Player().IsPlaying());

    Tap();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(Video().ActiveSelf());
    EXPECT_TRUE(MenuShown());
    EXPECT_TRUE(VideoPlay::isPlayed);

    // The lobby again in the same run: the menu at once, no video.
    LoadLobby(true);
    world.Step();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(Video().ActiveSelf());
    EXPECT_TRUE(MenuShown());
}

TEST_F(LaunchSplashVideo, TheVideoEndsIntoTheMenu)
{
    LoadLobby(true);
    world.Step();
    ASSERT_TRUE(Player().IsPlaying());
    // The extra 0.2 s carries the clock past the clip's end, so the check does not hang on the
    // exact last frame.
    world.Advance(Player().Length() + 0.2);
    EXPECT_FALSE(Video().ActiveSelf());
    EXPECT_TRUE(MenuShown());
    EXPECT_TRUE(VideoPlay::isPlayed);
}

TEST_F(LaunchSplashVideo, WithTheSwitchOffNoVideoPlaysAndTapsAreIgnored)
{
    LoadLobby(false);
    world.Step();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(Video().ActiveSelf());
    EXPECT_TRUE(MenuShown());
    // A video held back by the switch does not count as played.
    EXPECT_FALSE(VideoPlay::isPlayed);
    Tap();
    world.Step();
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(VideoPlay::isPlayed);
}

TEST_F(LaunchSplashVideo, APlayerErrorIsLoggedAsIsAndEndsTheVideo)
{
    LoadLobby(true);
    // The clip is swapped after the load but before the first frame, so the error, its log line
    // and the change to the menu must all happen within the single step below.
    Player().SetClip("Video/NoSuchClip");
    world.Step();
    EXPECT_TRUE(world.LogContains("Video Player Error: video file not found: Video/NoSuchClip"));
    EXPECT_FALSE(Video().ActiveSelf());
    EXPECT_TRUE(MenuShown());
}

} // namespace
