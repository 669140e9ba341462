/*
 * Runs the game's picture loading against a small HTTP server on the local machine and checks what
 * ends up in the game's state and on screen. A request goes from the game code to HttpPicture,
 * whose worker fetches it in real time, and the result comes back while the world is stepped.
 * Failed and refused requests are checked for leaving everything as it was. The tutorial marker is
 * tested in the same scene but needs no download.
 */
#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/TutorialController.h"

#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/platform/HttpPicture.h"
#include "engine/render/RuntimeSprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/HeadlessWorld.h"
#include "support/LocalHttpServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The smallest scene the tests need. The paths in refs are resolved from the root, and the tests
// look up the same paths, so renaming an object here means changing both. The seat begins with a
// picture of its own, which makes it visible whether a failed download touches it.
constexpr const char* Scene = R"({
  "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager" } ] },
    { "name": "Canvas", "tag": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Seat", "rect": { "size": [100, 100] }, "components": [ { "type": "Image", "properties": { "sprite": "Art/Avatars/3" } } ] },
        { "name": "Tutorial", "components": [ { "type": "TutorialController",
            "refs": { "icon": "Canvas/Tutorial/Icon", "description": "Canvas/Tutorial/Description" } } ],
          "children": [
            { "name": "Icon", "rect": { "size": [64, 64] }, "components": [ { "type": "Image" } ] },
            { "name": "Description", "rect": { "size": [400, 60] }, "components": [ { "type": "Text" } ] } ] }
      ] }
  ]
})";

// Reads a real PNG so that the decoder gets something it can decode. Binary mode keeps the bytes
// unchanged on every platform; if the file cannot be opened the result is an empty string, and the
// icon test then fails.
std::string Splash()
{
    std::ifstream in(testpaths::AssetsDir() + "/Resources/Video/Splash/frame_00.png", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A world with the game manager, a seat picture and the tutorial marker, and the real downloader against a
// local picture server.
class PictureDownloadTest : public ::testing::Test {
protected:
    PictureDownloadTest()
    {
        // The game manager's shared objects and the model factory outlive a single test, so they
        // are reset before the scene creates a new manager.
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        // EXPECT is used because GoogleTest's ASSERT macros cannot stand in a constructor. If
        // loading fails, the test body still runs, so the first test checks game for null itself.
        EXPECT_TRUE(world.LoadSceneText(Scene, "Pictures"));
        world.Step();
        game = GameManager::Existing();
        // Counts the events, so that a test can wait for the icon and also tell one arrival from
        // several.
        CustomEventManager::Instance().AddListener(
            CustomEventManager::CustomEvents::OnNativeAdLoaded,
            CustomEventManager::Listener(this, "loaded", [this](const CustomEventManager::Args&) { ++loaded; }));
    }
    // Pictures registered at run time are held outside the fixture, so they are dropped here,
    // while the world and the downloader still exist.
    ~PictureDownloadTest() override { eng::RuntimeSprites::Clear(); }

    // Runs frames until `done` holds; the download itself runs on the downloader's worker in real time.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            world.Step();
            // Gives the worker thread time to get on; without it the loop would spin through
            // frames at full speed. The 20 second limit turns a lost download into a failure
            // rather than a hang.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The order of these members matters. The downloader needs the decoder, and the scope needs
    // both the downloader and the world's App. Destruction runs the other way round, so the scope
    // ends first and the server goes last, after the downloader that may be talking to it.
    LocalHttpServer server{{{"/icon.png", {"image/png", Splash()}}}};
    HeadlessWorld world;
    eng::SdlPictureDecoder decoder;
    eng::HttpPicture http{decoder};
    eng::HttpPicture::Scope httpScope{http, &world.App()};
    GameManager* game = nullptr;
    int loaded = 0;
};

TEST_F(PictureDownloadTest, TheAdvertisementIconArrivesOnceAndAFailedDownloadChangesNothing)
{
    ASSERT_NE(game, nullptr);
    // The server has one path, /icon.png, so this request must fail. It comes before the good one
    // because nativeAdIcon is still empty here, and anything a failure wrote would show.
    game->GetNativeIcon(server.Url("/missing.png"));
    EXPECT_TRUE(RunUntil([&] { return http.Pending() == 0; }));
    world.Step(2);
    EXPECT_EQ(game->nativeAdIcon, "");
    EXPECT_EQ(loaded, 0);

    game->GetNativeIcon(server.Url("/icon.png"));
    EXPECT_TRUE(RunUntil([&] { return loaded > 0; }));
    EXPECT_EQ(loaded, 1);
    // nativeAdIcon holds a name and not the picture itself; the name has to lead to a registered
    // runtime sprite, or nothing could be drawn from it.
    EXPECT_NE(eng::RuntimeSprites::Find(game->nativeAdIcon), nullptr) << game->nativeAdIcon;
}

TEST_F(PictureDownloadTest, FacebookPicturesAreAskedOnlyForDigitIdsAndOverHttps)
{
    eng::Image* seat = world.Find("Canvas/Seat")->GetComponent<eng::Image>();
    eng::Settings::Set("graph.host", "127.0.0.1:" + std::to_string(server.Port()));
    // An id that is not a Facebook id could steer the request anywhere on the host: nothing is asked.
    game->StartRoutine(MiscHelper::GetFacebookImage(eng::Ref<eng::Image>(seat), "../icon.png?"));
    world.Step(2);
    EXPECT_EQ(http.Pending(), 0u);
    // A connection counts even when no picture comes of it, so 0 shows that the id was refused
    // before anything went out.
    EXPECT_EQ(server.Connections(), 0);
    // A Facebook id is asked of the graph host over https; the plain local server speaks no TLS, so the
    // download fails and the picture stays as it was.
    game->StartRoutine(MiscHelper::GetFacebookImage(eng::Ref<eng::Image>(seat), "1234567"));
    // Both conditions are needed. Pending is already 0 before the routine has asked for anything,
    // so waiting for it alone could return too early; the connection proves that the request was
    // made.
    EXPECT_TRUE(RunUntil([&] { return server.Connections() == 1 && http.Pending() == 0; }));
    world.Step(2);
    EXPECT_EQ(seat->Sprite(), "Art/Avatars/3");
    EXPECT_EQ(MiscHelper::FacebookPictureAddress("graph.example", "1234567"),
              "https://graph.example/1234567/picture?width=100&height=100");
}

TEST_F(PictureDownloadTest, TheTutorialMarkerShowsItsPictureAtItsPlaceWithItsText)
{
    TutorialController* tutorial = TutorialController::Instance();
    ASSERT_NE(tutorial, nullptr);
    // The icon and description are reached through the refs of the scene text, so this also covers
    // that those paths were resolved.
    tutorial->SetSpriteInPosition("Art/Dice/5", {120, -40, 0}, "Tap a number to bet on it", true);
    EXPECT_EQ(world.Find("Canvas/Tutorial/Icon")->GetComponent<eng::Image>()->Sprite(), "Art/Dice/5");
    EXPECT_EQ(world.Find("Canvas/Tutorial/Icon")->LocalPosition(), (eng::Vec3{120, -40, 0}));
    EXPECT_EQ(world.Find("Canvas/Tutorial/Description")->GetComponent<eng::Text>()->GetText(),
              "Tap a number to bet on it");
}

} // namespace
