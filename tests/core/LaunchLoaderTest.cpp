#include "LaunchWorld.h"
#include "support/LobbyLines.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LoaderUI.h"
#include "core/ScreenManager.h"
#include "net/SocketManager.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/FrameWait.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using GameState = GameManager::GameState;

HeadlessWorld::Options LaunchOptions()
{
    HeadlessWorld::Options options = FreshLaunchOptions();
    options.fixedStep = 0.0166;
    options.settings["lobby.host"] = "127.0.0.1";
    return options;
}

// The real launch scene against a scripted lobby on the lobby port: the loader's wait, the connection,
// the lobby's answers and the bar, all on game time.
class LaunchLoaderLobbyPort : public LaunchLobbyPortTest {
protected:
    LaunchLoaderLobbyPort() : LaunchLobbyPortTest(LaunchOptions, "GameLaunch") {}

    GameManager& Game() { return *GameManager::Existing(); }
    LoaderUI& Loader() { return *world.Find("Canvas/Splash")->GetComponent<LoaderUI>(); }
    std::string Percentage() { return world.Find("Canvas/Splash/LoadingBar/Percentage")->GetComponent<eng::Text>()->GetText(); }
    float Bar() { return world.Find("Canvas/Splash/LoadingBar")->GetComponent<eng::Slider>()->Value(); }

    // Runs game time in one-second slices, so heartbeat replies reach the client between slices.
    void Run(double seconds)
    {
        for (double done = 0; done < seconds; done += 1.0) {
            world.Advance(std::min(1.0, seconds - done));
        }
    }
    // Sends a line and runs frames, only while the connection holds a line, until the client has taken it in.
    void Deliver(const std::string& line)
    {
        lobby.SendLine(line);
        ASSERT_TRUE(RunFramesUntilInterpreted(world, line, FrameWhileQueued(world, *SocketManager::Instance().lobbySocket)));
    }
    // Up to the connection and the loader's first lobby request.
    void Connect()
    {
        Run(4.2);
        ASSERT_TRUE(lobby.WaitForClient());
        Run(0.1);
        ASSERT_EQ(Game().GetGameState(), GameState::Connected);
        ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
    }
    // "verUpgrade#NO", the guest sign-in and its answer.
    void SignIn()
    {
        Deliver("verUpgrade#NO");
        Run(0.2);
        ASSERT_EQ(Game().GetGameState(), GameState::Login);
        ASSERT_FALSE(lobby.ExpectMatch("gstSignIn#.*").empty());
        Deliver(GuestSignInAnswer());
        Run(0.2);
        ASSERT_EQ(lobby.ExpectLine("loginAck#"), "loginAck#");
        ASSERT_EQ(lobby.ExpectLine("LRData#NA"), "LRData#NA");
    }
    std::string Scene() { return world.Scenes().ActiveSceneName(); }

};

TEST_F(LaunchLoaderLobbyPort, BarShowsEachShareExactlyAndTheLobbyFollowsTheLeagueAnswer)
{
    Connect();
    Run(13);
    EXPECT_EQ(Bar(), 0.65f);
    EXPECT_EQ(Percentage(), "65%");

    SignIn();
    Run(9);
    EXPECT_EQ(Bar(), 0.65f + 0.2f);
    EXPECT_EQ(Percentage(), "85%");
    EXPECT_EQ(Scene(), "GameLaunch");

    world.ClearLog();
    Deliver("LRDAck#");
    for (int frame = 0; frame < 200 && Bar() < 1.0f; ++frame) {
        world.Step();
    }
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_EQ(Percentage(), "100%");
    EXPECT_EQ(Game().GetGameState(), GameState::Login);
    world.Step(3);
    EXPECT_EQ(Scene(), "Lobby");
    EXPECT_EQ(world.LogCount("Game state is >>>>>>>>>>>>Login to MainMenu"), 1);
    EXPECT_EQ(world.LogCount("MainMenu to MainMenu"), 0);
    lobby.AllowUnread();
}

TEST_F(LaunchLoaderLobbyPort, TheLeagueTableAndTheDealersOfTheSignInAnswersReachTheGameData)
{
    Connect();
    Run(13);
    SignIn();
    Deliver("DEALER_DATA#1:dealer_anna.png:0:0$2:dealer_bob.png:50000:0$3:nobody.png:0:0$4:DEALER_DEV.PNG:0:0");
    Deliver("LRDAck#i:1$h:100@2$p:10$f:5$r:1000@0$lu:5000@1$lv:200@0$a:1$b:10,"
            "i:2$h:200@3$p:15$f:6$r:2000@0$lu:9000@2$lv:400@0$a:11$b:20");
    for (int frame = 0; frame < 200 && Scene() != "Lobby"; ++frame) {
        world.Step();
    }
    EXPECT_EQ(Scene(), "Lobby");
    const GameData& data = GameModelFactory::Instance().gameData;
    ASSERT_EQ(data.leagueData.size(), 2u);
    EXPECT_EQ(data.leagueData[1].firstLevel, 11);
    EXPECT_EQ(data.leagueData[1].referralChips, 2000);
    // Dealers without a picture are left out; the last free one is the user's dealer.
    ASSERT_EQ(data.dealerData.size(), 3u);
    EXPECT_EQ(data.dealerData[1].chipCost, 50000);
    EXPECT_EQ(data.dealerData[2].id, 4);
    EXPECT_EQ(GameModelFactory::Instance().userDetails.dealerID, 4);
    lobby.AllowUnread();
}

// The league answer is the sign-in's last step: the bar waits for it at 85%, and like every step of the
// sign-in not for good: 30 s on, the connection is given up for the NETWORK dialog.
TEST_F(LaunchLoaderLobbyPort, WithoutTheLeagueAnswerTheBarWaitsAtEightyFivePercentUntilTheSignInIsGivenUp)
{
    Connect();
    SignIn();
    Run(25);
    EXPECT_EQ(Percentage(), "85%");
    EXPECT_EQ(Game().GetGameState(), GameState::Login);
    EXPECT_EQ(Scene(), "GameLaunch");
    EXPECT_TRUE(world.Find("Canvas/Splash")->ActiveSelf());
    Run(15);
    EXPECT_EQ(world.LogCount("Sign-in made no progress for 30 s. Disconnecting.."), 1);
    EXPECT_EQ(Game().GetGameState(), GameState::Disconnected);
    EXPECT_EQ(Scene(), "GameLaunch");
    EXPECT_TRUE(SocketManager::NetworkDialogWaiting());
    lobby.AllowUnread();
}

TEST_F(LaunchLoaderLobbyPort, LoginBeforeTheBundlesStartsBundlesBarAndNextSceneOnce)
{
    for (int frame = 0; frame < 600 && Game().GetGameState() != GameState::Connected; ++frame) {
        world.Step();
    }
    ASSERT_EQ(Game().GetGameState(), GameState::Connected);
    // Login in the frame of the connection, while the bar still reads 0 (the version answer's step).
    ASSERT_EQ(Bar(), 0.0f);
    Game().SetGameState(GameState::Login);
    ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
    ASSERT_FALSE(lobby.ExpectMatch("gstSignIn#.*").empty());
    Deliver("LRDAck#");
    Run(6);
    EXPECT_EQ(world.LogCount("Bundle URL: "), 2);
    EXPECT_EQ(Scene(), "Lobby");
    EXPECT_EQ(world.LogCount("Game state is >>>>>>>>>>>>Login to MainMenu"), 1);
    EXPECT_EQ(world.LogCount("MainMenu to MainMenu"), 0);
    lobby.AllowUnread();
}

TEST_F(LaunchLoaderLobbyPort, WithoutAutomaticSignInTheLoginScreenFollowsAFullBar)
{
    Game().isAutoLogin = false;
    Connect();
    Deliver("verUpgrade#NO");
    Run(16);
    EXPECT_EQ(Game().GetGameState(), GameState::Login);
    EXPECT_EQ(ScreenManager::Instance()->ActiveScreen(), ScreenManager::UIScreens::Login);
    EXPECT_TRUE(world.Find("Canvas/Login/Online")->ActiveSelf());
    EXPECT_FALSE(world.Find("Canvas/Login/Offline")->ActiveSelf());
    EXPECT_EQ(Scene(), "GameLaunch");
    EXPECT_EQ(world.LogCount("to MainMenu"), 0);
    // No sign-in of its own: the player chooses on the login screen.
    EXPECT_EQ(lobby.PendingLines(), 0u);

    std::string error;
    ASSERT_TRUE(eng::UiSystem::For(world.App()).Click(*world.Find("Canvas/Login/Online/Guest"), error)) << error;
    EXPECT_FALSE(lobby.ExpectMatch("gstSignIn#.*").empty());
    lobby.AllowUnread();
}

TEST_F(LaunchLoaderLobbyPort, TheBackKeyIsIgnoredOnTheLoader)
{
    Run(0.1);
    world.App().GetInput().FeedBack();
    world.Step(2);
    EXPECT_EQ(ScreenManager::Instance()->ActiveScreen(), ScreenManager::UIScreens::Splash);
    EXPECT_TRUE(world.Find("Canvas/Splash")->ActiveSelf());
    lobby.AllowUnread();
}

} // namespace
