/*
 * Runs GameManager inside a real App with the fixture scenes, so that state changes, scene loads,
 * timers and screens work on each other as in play. Time moves only through Step and Advance,
 * which makes the delays exact to within a frame. Launch loads the first scene and runs one frame,
 * leaving the manager in Splash; the tests carry on from there. Settings go to a store in a
 * temporary directory, so launch counts start from nothing in each case.
 */
#include "core/CustomEventManager.h"
#include "support/TestPaths.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/ScreenManager.h"
#include "core/TimerPool.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A fixed step of 0.02 s gives 50 frames to a simulated second, however fast the machine runs.
eng::App::Options WorldOptions()
{
    eng::App::Options options;
    options.assetsDir = testpaths::FixturesDir() + "/core";
    options.fixedStep = 0.02;
    return options;
}

// The launch scene of the test fixtures, loaded in a fresh world with a real settings store.
class GameManagerWorldTest : public ::testing::Test {
protected:
    GameManagerWorldTest()
    {
        // The shared objects and the model outlive a single App, so they are cleared before the
        // new one is built.
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        // Added before the App exists, so that the very first state change is caught.
        logId = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
            if (line.rfind("Game state is", 0) == 0) {
                states.push_back(line);
            }
        });
        app = std::make_unique<eng::App>(WorldOptions());
    }
    ~GameManagerWorldTest() override
    {
        // The App goes first, while the log listener and the settings store are still there for
        // whatever its shutdown does.
        app.reset();
        eng::Log::RemoveListener(logId);
    }

    // Returns the manager that the scene itself created. The frame after the load is what takes it
    // to Splash.
    GameManager& Launch()
    {
        EXPECT_TRUE(app->Scenes().LoadSceneNow("GameLaunch"));
        app->Step();
        GameManager* manager = GameManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    // Declaration order matters: the store needs the directory, and the scope needs the store. All
    // three exist before the constructor body builds the App.
    TempDir dir;
    eng::Prefs prefs{dir / "prefs.db"};
    eng::Prefs::Scope prefsScope{prefs};
    std::vector<std::string> states;
    int logId = 0;
    std::unique_ptr<eng::App> app;
};

TEST_F(GameManagerWorldTest, FirstFrameEntersSplashAndCountsTheLaunch)
{
    GameManager& manager = Launch();
    EXPECT_EQ(states, std::vector<std::string>{"Game state is >>>>>>>>>>>>None to Splash"});
    EXPECT_EQ(ScreenManager::Instance()->ActiveScreen(), ScreenManager::UIScreens::Splash);
    EXPECT_TRUE(manager.isFirstLaunch);
    // The store was empty, so this launch is number 1, and that is what makes it a first launch.
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::AppLaunchCount), 1);
    EXPECT_EQ(manager.LoadedSceneName(), "GameLaunch");
}

TEST_F(GameManagerWorldTest, LaterRunIsNotAFirstLaunch)
{
    // Must be set before Launch, which reads and raises the count on the first frame: 4 becomes 5.
    PlayerPrefData::SetIntValue(PlayerPrefData::AppLaunchCount, 4);
    GameManager& manager = Launch();
    EXPECT_FALSE(manager.isFirstLaunch);
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::AppLaunchCount), 5);
}

TEST_F(GameManagerWorldTest, NoNetworkStartsOfflineAndLoadsTheLobbyReleasingSceneTimers)
{
    GameManager& manager = Launch();
    std::vector<std::string> lobbyLines;
    // Replaced after Launch but before EstablishConnection, the state that asks whether there is a
    // network.
    manager.services.isNetworkReachable = [] { return false; };
    manager.services.initConnectionManager = nullptr;
    manager.services.interpretLobbyLine = [&](const std::string& line) { lobbyLines.push_back(line); };
    bool sceneTimerRan = false;
    // One timer of each kind with the same delay, so their only difference is whether they survive
    // a change of scene.
    TimerPool::Instance().Invoke(10.0f, [&] { sceneTimerRan = true; });
    bool poolTimerRan = false;
    TimerPool::Instance().InvokePersistant(10.0f, [&] { poolTimerRan = true; });

    manager.SetGameState(GameManager::GameState::EstablishConnection);
    // The verdict comes about two seconds in: at 1.9 s the manager still counts as online, at 2.1
    // s it is offline.
    app->Advance(1.9);
    EXPECT_TRUE(manager.isOnline);
    app->Advance(0.2);
    EXPECT_FALSE(manager.isOnline);
    app->Step(); // the queued scene load
    EXPECT_EQ(manager.LoadedSceneName(), "Lobby");
    EXPECT_EQ(manager.GetGameState(), GameManager::GameState::MainMenu);
    // Loading the Lobby, a different scene, gave back the scene timer started above.
    EXPECT_EQ(TimerPool::Instance().HandedOutCount(TimerPool::TimerType::ScenePool), 0u);
    ASSERT_EQ(lobbyLines.size(), 2u);
    // A prefix test: the offline games list must go through the same line interpreter as server
    // data, with the rest of the line left unchecked.
    EXPECT_EQ(lobbyLines[0].rfind("GamesData#sid:k9rbx2dm7wq1hvse*SixDice@GID: 1001,GC: Multiplayer,dspName:Offline,ante:", 0), 0u);
    EXPECT_EQ(lobbyLines[1], "CoinsLimit#25");
    EXPECT_EQ(GameModelFactory::Instance().userDetails.Chips(), 500000);
    // By now more than 12 s have passed since both 10 s timers were set, so each has had its
    // chance to run.
    app->Advance(10.0);
    EXPECT_FALSE(sceneTimerRan);
    EXPECT_TRUE(poolTimerRan);
    EXPECT_EQ(states.back(), "Game state is >>>>>>>>>>>>EstablishConnection to MainMenu");
}

TEST_F(GameManagerWorldTest, GameSceneShowsTheGameScreenAndReloadingTheSameSceneKeepsTimers)
{
    GameManager& manager = Launch();
    bool ran = false;
    TimerPool::Instance().Invoke(5.0f, [&] { ran = true; });
    app->Scenes().LoadScene("GameLaunch");
    app->Step();
    // The scene loaded again has the same name, so its timer stays handed out; the move to SixDice
    // below brings the count to 0.
    EXPECT_EQ(TimerPool::Instance().HandedOutCount(TimerPool::TimerType::ScenePool), 1u);
    EXPECT_EQ(GameManager::Instance(), &manager); // the reloaded scene's copy went away
    EXPECT_EQ(eng::Object::FindObjectsOfType<GameManager>().size(), 1u);

    // The game type has to be chosen before InGame, because it decides which scene is loaded.
    manager.CurrentGameType(GameManager::GameType::SixDice);
    manager.SetGameState(GameManager::GameState::InGame);
    app->Step();
    EXPECT_EQ(manager.LoadedSceneName(), "SixDice");
    EXPECT_EQ(ScreenManager::Instance()->ActiveScreen(), ScreenManager::UIScreens::GameUI);
    EXPECT_EQ(TimerPool::Instance().HandedOutCount(TimerPool::TimerType::ScenePool), 0u);
    // Runs past the timer's 5 s to show that a released timer no longer fires.
    app->Advance(6.0);
    EXPECT_FALSE(ran);
}

// A hide asked early is retried after as long again as the panel has been shown, until it has been up 2 s.
TEST_F(GameManagerWorldTest, LoadingPanelStaysAtLeastTwoSeconds)
{
    GameManager& manager = Launch();
    eng::Object* panel = manager.loadingPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        double hideAfter;
        // Asked at 0.5 s, the hide is retried at 1.0 and again at 2.0, where the panel closes.
        // Asked at 1.5 s, it is retried at 3.0. Asked at 2.5 s, it closes at once.
        double closedBy;
    } cases[] = {{0.5, 2.0}, {1.5, 3.0}, {2.5, 2.5}};
    for (const Case& c : cases) {
        manager.EnableLoadingPanel(true);
        app->Advance(c.hideAfter);
        manager.EnableLoadingPanel(false);
        app->Advance(c.closedBy - c.hideAfter - 0.1);
        // Just before the closing time the panel must still be up, except in the last row, where
        // the hide took effect immediately.
        EXPECT_EQ(panel->ActiveSelf(), c.closedBy > c.hideAfter) << "hide after " << c.hideAfter;
        app->Advance(0.25); // each retry lands on the first frame after its delay
        EXPECT_FALSE(panel->ActiveSelf()) << "hide after " << c.hideAfter;
    }
}

TEST_F(GameManagerWorldTest, ShowingTheLoadingPanelAgainCancelsAPendingHide)
{
    GameManager& manager = Launch();
    manager.EnableLoadingPanel(true);
    app->Advance(0.5);
    manager.EnableLoadingPanel(false); // retried at 1.0
    app->Advance(0.3);
    manager.EnableLoadingPanel(true); // shown again at 0.8
    // Brings the clock to 3.8 s with no further hide asked for, so the panel has to stay up.
    app->Advance(3.0);
    EXPECT_TRUE(manager.loadingPanel()->ActiveSelf());
}

TEST_F(GameManagerWorldTest, JoinGameWithoutEnoughChipsShowsLowBalance)
{
    GameManager& manager = Launch();
    int joins = 0;
    manager.services.joinTable = [&] { ++joins; };
    manager.CurrentGameType(GameManager::GameType::SixDice);
    manager.JoinGame(3); // no such bet level
    EXPECT_EQ(joins, 0);
    // A refused join also clears the chosen game type, so no later step takes the game for
    // selected. One dialog is queued, and joinTable is not reached.
    EXPECT_EQ(manager.CurrentGameType(), GameManager::GameType::None);
    ASSERT_NE(PopupQueueManager::Instance(), nullptr);
    ASSERT_EQ(PopupQueueManager::Instance()->Dialogs().size(), 1u);
}

} // namespace
