/*
 * Follows GameManager through its states without loading a scene, watching the two traces each
 * request can leave: a log line and an OnGameStateChanged event. The fixture records both as text
 * so that whole sequences compare at once. What would reach the network or the screen goes through
 * function members of manager.services, which the tests replace with counters or markers.
 */
#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = GameManager::GameState;

// Holds a fresh GameManager for each case and collects its state log lines and raised changes.
// Both listeners capture this fixture, so they must not be called once the case is over.
class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gives each case an event manager of its own before the listener is added, so listeners
        // from earlier cases do not take part.
        CustomEventManager::ResetInstance();
        logId = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
            // rfind with position 0 tests for a prefix; other log lines are ignored.
            if (line.rfind("Game state is", 0) == 0) {
                stateLines.push_back(line);
            }
        });
        CustomEventManager::Instance().AddListener(
            CustomEventManager::CustomEvents::OnGameStateChanged,
            CustomEventManager::Listener(this, "changed", [this](const CustomEventManager::Args&) {
                // Reads the states from the manager while the event is being raised, so both
                // fields must already be updated by then: the first change has to read
                // "None>Splash".
                raised.push_back(std::string(GameManager::GameStateName(manager.previousGameState)) + ">" +
                                 std::string(GameManager::GameStateName(manager.currentGameState)));
            }));
    }
    // The log outlives the fixture, so the listener has to be taken off by its id.
    void TearDown() override { eng::Log::RemoveListener(logId); }

    GameManager manager;
    std::vector<std::string> stateLines;
    std::vector<std::string> raised;
    int logId = 0;
};

TEST_F(GameStateTest, EveryRequestIsLoggedAndOnlyChangesRaise)
{
    manager.isOnline = false; // Login must not try to sign in here
    // Nine requests, with MainMenu asked for twice in a row. That makes nine log lines, one of
    // them "MainMenu to MainMenu", but only eight raised changes.
    const State sequence[] = {State::Splash, State::EstablishConnection, State::Connected, State::Login,
                              State::MainMenu, State::MainMenu, State::InGame, State::Pause, State::InGame};
    for (State s : sequence) {
        manager.SetGameState(s);
    }
    EXPECT_EQ(stateLines, (std::vector<std::string>{
                              "Game state is >>>>>>>>>>>>None to Splash",
                              "Game state is >>>>>>>>>>>>Splash to EstablishConnection",
                              "Game state is >>>>>>>>>>>>EstablishConnection to Connected",
                              "Game state is >>>>>>>>>>>>Connected to Login",
                              "Game state is >>>>>>>>>>>>Login to MainMenu",
                              "Game state is >>>>>>>>>>>>MainMenu to MainMenu",
                              "Game state is >>>>>>>>>>>>MainMenu to InGame",
                              "Game state is >>>>>>>>>>>>InGame to Pause",
                              "Game state is >>>>>>>>>>>>Pause to InGame",
                          }));
    EXPECT_EQ(raised, (std::vector<std::string>{"None>Splash", "Splash>EstablishConnection",
                                                "EstablishConnection>Connected", "Connected>Login", "Login>MainMenu",
                                                "MainMenu>InGame", "InGame>Pause", "Pause>InGame"}));
}

TEST_F(GameStateTest, AllStateNames)
{
    const char* names[] = {"None", "Splash", "EstablishConnection", "Connected", "Login", "MainMenu", "InGame",
                           "Gameover", "DisconnectedInGame", "WaitingForOpponents", "Disconnected",
                           "SessionExpired", "Reconnecting", "Exit", "Pause"};
    // The names stand in value order from 0 to 14; a state inserted in the middle shifts the later
    // ones and fails here.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(GameManager::GameStateName(static_cast<State>(i)), names[i]);
    }
}

TEST_F(GameStateTest, LostConnectionStatesAskForTheDisconnectionDialog)
{
    int requests = 0;
    manager.services.requestDisconnectionPopup = [&] { ++requests; };
    manager.SetGameState(State::DisconnectedInGame);
    manager.SetGameState(State::Disconnected);
    manager.SetGameState(State::Disconnected);
    manager.SetGameState(State::SessionExpired);
    manager.SetGameState(State::Reconnecting);
    // Five requests, one a repeat of Disconnected, must ask three times: not every request that
    // passes through here may open the dialog.
    EXPECT_EQ(requests, 3);
}

TEST_F(GameStateTest, SignInChoosesFacebookOnlyForIdsLongerThanThree)
{
    std::string sent;
    manager.services.sendGuestSignIn = [&] { sent = "guest"; };
    manager.services.sendFacebookSignIn = [&] { sent = "facebook"; };
    // Clears user details that other tests may have left in the shared model.
    GameModelFactory::ResetInstance();
    // Three characters is the longest id that still signs in as a guest; the fourth, below,
    // switches to Facebook.
    GameModelFactory::Instance().userDetails.fbId = "abc";
    manager.SignIn();
    EXPECT_EQ(sent, "guest");
    GameModelFactory::Instance().userDetails.fbId = "abcd";
    manager.SignIn();
    EXPECT_EQ(sent, "facebook");
}

TEST_F(GameStateTest, StorePageIsASecureAddress)
{
    // Only the host and the application id are settable; the scheme and path are added by
    // AppStoreAddress.
    manager.storeHost = "store.example";
    manager.applicationIdentifier = "com.example.app";
    EXPECT_EQ(manager.AppStoreAddress(), "https://store.example/store/apps/details?id=com.example.app");
}

} // namespace
