#include "core/AudioManager.h"
#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/RollingNumberManager.h"
#include "core/ScreenManager.h"
#include "core/TimerPool.h"
#include "net/LobbyServerResponse.h"
#include "net/SocketManager.h"

#include "engine/audio/SilentAudio.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The launch scene's whole-run managers on one object, and a main screen with a button and a balance text.
constexpr const char* LaunchScene = R"({
  "objects": [
    { "name": "GameManager",
      "components": [ { "type": "GameManager", "properties": { "isOnline": true } },
                      { "type": "ScreenManager" }, { "type": "PopupQueueManager" },
                      { "type": "AudioManager", "properties": { "bgmClip": "Audio/Music/LobbyMusic" } },
                      { "type": "AssetBundleManager" } ] },
    { "name": "Canvas", "tag": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Main", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [ { "type": "UIScreen", "properties": { "screenType": "FullScreen", "thisScreen": "MainMenu" } } ],
          "children": [
            { "name": "Play", "rect": { "size": [200, 80] }, "components": [ { "type": "Image" }, { "type": "Button" } ] },
            { "name": "Balance", "rect": { "position": [0, 200], "size": [300, 60] }, "components": [ { "type": "Text" } ] }
          ] }
      ] }
  ]
})";

constexpr const char* EmptyScene = R"({ "objects": [ { "name": "Nothing" } ] })";

constexpr const char* PushToken = "tok-wiring-7";

std::vector<std::string> EventNames(const eng::DesktopAnalytics& analytics)
{
    std::vector<std::string> names;
    for (const auto& event : analytics.Events()) {
        names.push_back(event.name);
    }
    return names;
}

// A launch world with the desktop phone services (analytics not yet answered) and a silent sound output
// whose channels the tests read.
class ServicesWiringTest : public ::testing::Test {
protected:
    ServicesWiringTest()
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        LobbyServerResponse::Services() = {};
        std::string problems;
        services = eng::Services::MakeDesktop(
            [](std::string_view key, std::string_view fallback) {
                return key == "push.token" ? std::string(PushToken) : std::string(fallback);
            },
            problems);
        EXPECT_TRUE(problems.empty()) << problems;
        servicesScope = std::make_unique<eng::Services::Scope>(*services);
        audioScope = std::make_unique<eng::AudioSystem::Scope>(audio, &world.App());
        EXPECT_TRUE(world.LoadSceneText(LaunchScene, "GameLaunch"));
        world.Step();
        manager = GameManager::Existing();
    }

    ~ServicesWiringTest() override
    {
        audioScope.reset();
        servicesScope.reset();
    }

    eng::DesktopAnalytics& Analytics() { return dynamic_cast<eng::DesktopAnalytics&>(services->Analytics()); }

    // Runs frames, delivering the services' answers before each as the application does.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            services->Pump();
            world.Step();
        }
    }

    void Click(const std::string& path)
    {
        eng::Object* target = world.Find(path);
        ASSERT_NE(target, nullptr) << path;
        std::string error;
        ASSERT_TRUE(eng::UiSystem::For(world.App()).Click(*target, error)) << path << ": " << error;
    }

    std::unique_ptr<eng::Services> services;
    std::unique_ptr<eng::Services::Scope> servicesScope;
    eng::SilentAudio audio;
    HeadlessWorld world;
    std::unique_ptr<eng::AudioSystem::Scope> audioScope;
    GameManager* manager = nullptr;
};

TEST_F(ServicesWiringTest, RollingCounterCountsToItsTargetInTheGameManagersFrameStep)
{
    ASSERT_NE(manager, nullptr);
    eng::Text* balance = world.Find("Canvas/Main/Balance")->GetComponent<eng::Text>();
    bool finished = false;
    RollingNumberManager::Instance().StartRolling(balance, 0, 5000, 1.0f, 0.0f, [&] { finished = true; });

    world.Advance(0.5);
    std::string shown = balance->GetText();
    std::erase(shown, ',');
    const std::int64_t halfway = std::stoll(shown);
    EXPECT_GT(halfway, 1000);
    EXPECT_LT(halfway, 4000);
    EXPECT_FALSE(finished);

    world.Advance(0.6);
    EXPECT_EQ(balance->GetText(), "5,000");
    EXPECT_TRUE(finished);
    EXPECT_EQ(RollingNumberManager::Instance().CounterCount(), 0u);

    // Counters run after the timers of the same frame: one started by a timer counts in that frame.
    std::int64_t timerFrame = -1;
    std::int64_t counterFrame = -2;
    TimerPool::Instance().Invoke(0.1f, [&] {
        timerFrame = eng::Time::FrameCount();
        RollingNumberManager::Instance().StartRolling(balance, 0, 700, 0.0f, 0.0f,
                                                      [&] { counterFrame = eng::Time::FrameCount(); });
    });
    world.Advance(0.3);
    EXPECT_EQ(balance->GetText(), "700");
    EXPECT_EQ(counterFrame, timerFrame);

    // A new world starts without the counters of the old one.
    RollingNumberManager::Instance().StartRolling(balance, 0, 10, 5.0f, 0.0f, nullptr);
    GameManager::ResetSharedObjects();
    EXPECT_EQ(RollingNumberManager::Instance().CounterCount(), 0u);
}

TEST_F(ServicesWiringTest, ScreenSoundsAndSceneMusicReachTheSoundManager)
{
    ASSERT_NE(manager, nullptr);
    AudioManager* sound = AudioManager::Existing();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(audio.Music(), "Audio/Music/LobbyMusic");

    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::MainMenu);
    Click("Canvas/Main/Play");
    ASSERT_FALSE(audio.OneShots().empty());
    EXPECT_EQ(audio.OneShots().back(), "Audio/select_any_icon");

    // The sound manager's own switch decides: with effects off a click is silent.
    sound->SetSfxOn(false);
    const std::size_t shots = audio.OneShots().size();
    Click("Canvas/Main/Play");
    EXPECT_EQ(audio.OneShots().size(), shots);

    // The music stops in a game scene and comes back with the lobby.
    ASSERT_TRUE(world.LoadSceneText(EmptyScene, "SlotMachine"));
    world.Step();
    EXPECT_FALSE(audio.IsMusicPlaying());
    ASSERT_TRUE(world.LoadSceneText(EmptyScene, "Lobby"));
    world.Step();
    EXPECT_EQ(audio.Music(), "Audio/Music/LobbyMusic");
}

TEST_F(ServicesWiringTest, AnalyticsEventsAreLoggedOnceTheServiceIsReady)
{
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->firebaseManager, nullptr);
    ASSERT_NE(manager->ftueManager, nullptr);
    EXPECT_FALSE(manager->firebaseManager->isReady());

    // The session dialog comes up in the connection step while the service has not answered: its event is
    // dropped. Once it answered, the dialog's button is logged, and a logout from elsewhere quits.
    GameModelFactory::Instance().gameData.logoutType = "0";
    manager->SetGameState(GameManager::GameState::SessionExpired);
    world.Step();
    eng::Object* title = world.Find("//GenericPopup/PopupBG/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<eng::Text>()->GetText(), "CONNECTION LOST");
    EXPECT_TRUE(Analytics().Events().empty());
    Frames(3);
    EXPECT_TRUE(manager->firebaseManager->isReady());
    EXPECT_FALSE(world.App().QuitRequested());
    Click("//GenericPopup/PopupBG/ButtonParent/Yes");
    world.Step();
    EXPECT_EQ(EventNames(Analytics()), std::vector<std::string>{"Session_expired_popup_ok"});
    EXPECT_TRUE(world.App().QuitRequested());

    // A name outside the event list is not sent.
    SocketManager::Instance().hooks.logEvent("Not_an_event");
    EXPECT_EQ(Analytics().Events().size(), 1u);
}

TEST_F(ServicesWiringTest, LobbyAndConnectionHooksReadTheRunningManagers)
{
    ASSERT_NE(manager, nullptr);
    SocketManager::Hooks& hooks = SocketManager::Instance().hooks;
    ASSERT_TRUE(hooks.pushToken);
    EXPECT_EQ(hooks.pushToken(), "");
    Frames(3);
    EXPECT_EQ(hooks.pushToken(), PushToken);

    // The league table of the sign-in sets the user id.
    LobbyServerResponse response;
    response.ProcessResponse("LRDAck#");
    EXPECT_EQ(Analytics().UserId(), GameModelFactory::Instance().userDetails.UserCode());
    EXPECT_FALSE(Analytics().UserId().empty());

    ASSERT_TRUE(hooks.activeScreenName);
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::MainMenu);
    EXPECT_EQ(hooks.activeScreenName(), "MainMenu");
}

} // namespace
