/*
 * Drives the connection manager against scripted servers on this machine, with real sockets but
 * hand-made game time. A test joins a table or connects the lobby, changes the game state or drops
 * a connection, then calls Frame until the effect shows in the game state, the log, the captured
 * dialogs or the lines the server received. Nothing in the manager moves between frames, so
 * waiting for the server alone is not enough: the state usually follows one frame later. The
 * manager, the models and the timers are shared objects, which the world member renews for each
 * test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameBetData.h"
#include "core/TimerPool.h"
#include "engine/core/Scene.h"
#include "net/NetTestSupport.h"
#include "support/ScriptedServer.h"

using nettest::LogCapture;
using nettest::PumpUntil;
using GameState = GameManager::GameState;
using GameType = GameManager::GameType;

namespace {

// A table request object: answers the leave code with the leave line and the leaving flag, as the
// table games' request classes do.
class FakeTable : public SocketCommunicationBase {
public:
    // Builds the table with an interpreter that only records, so a test can see which lines were
    // interpreted and which were merely read.
    FakeTable()
    {
        // The raw pointer has to be taken before the move, because afterwards the base class owns
        // the interpreter. It is valid only as long as this table exists.
        auto response = std::make_unique<nettest::RecordingResponse>();
        recorder = response.get();
        serverResponse = std::move(response);
    }
    // Only the leave code has an effect; other requests are dropped without sending anything.
    void SendRequest(ServerRequestBase::GameRequests request) override
    {
        if (request == ServerRequestBase::GameRequests::LeaveGame) {
            Send("close#");
            // The flag is set here and not by the tests. While it is set, lines that still arrive
            // must not reach the interpreter, and it has to be false again once the table is
            // closed.
            GameManager::Instance()->isLeavingGame = true;
        }
    }
    // Borrowed from serverResponse in the base class; never delete it.
    nettest::RecordingResponse* recorder = nullptr;
};

// One captured call of the showDialog hook. Nothing is displayed: a test presses a button by
// calling action1 or action2, as with RETRY.
struct Dialog {
    std::string title, message, button1, button2;
    std::function<void()> action1, action2;
};

// A world with the connection manager wired into the game manager, dialogs captured, and one Six Dice
// and one Dice Poker bet level served by `tables`.
class SocketManagerFixture {
protected:
    // Everything that JoinGame looks up has to be in place before the test body: the request
    // factories, the dialog hook, the device data and the bet levels.
    SocketManagerFixture()
    {
        SocketManager::Wire(*world.gameManager);
        // The factory runs when a game is joined, not here. It notes the online flag it was given,
        // so `made` shows both how many tables were built and in which mode.
        SocketManager::RegisterGameRequest(GameType::SixDice, [this](bool online) {
            made.push_back(online ? "SixDice online" : "SixDice offline");
            return std::make_unique<FakeTable>();
        });
        // Dice Poker needs a factory although it is refused offline, since that refusal comes with
        // the factory having been called with online false.
        SocketManager::RegisterGameRequest(GameType::DicePoker, [this](bool online) {
            made.push_back(online ? "DicePoker online" : "DicePoker offline");
            return std::make_unique<FakeTable>();
        });
        // Both actions arrive by value and are moved into the record, so they outlive the call and
        // can be run later in the test.
        manager().hooks.showDialog = [this](const std::string& t, const std::string& m, const std::string& b1,
                                            const std::string& b2, std::function<void()> a1, std::function<void()> a2) {
            dialogs.push_back({t, m, b1, b2, std::move(a1), std::move(a2)});
        };
        // These four values come back in the lobby's first line: udid:udid-1, name:Desk, model:PC
        // and clientver:1.0.
        GameModelFactory::Instance().deviceInfo = DeviceInfo("udid-1", "Desk", "PC", "1.0");
        auto& levels = GameModelFactory::Instance().gameData.gameBetData;
        // The scripted server's own port goes into the bet levels, so a join by bet level index
        // ends at `tables` without any special case for tests.
        const std::string port = std::to_string(tables.Port());
        // This becomes index 0 of the Six Dice levels. Joining it copies GID:1001 to gameDefId and
        // ante:100 to the game data, and a rejoin finds the level again by that GID.
        levels[GameType::SixDice].emplace_back("SixDice", port, "127.0.0.1",
                                               "GID:1001,ante:100,bet1:200,bet2:300,bet3:400,bet4:0,PL:5,MAX_BT:5000,"
                                               "maxRounds:0,entryAmt:0,LVL:1,LG:Bronze");
        levels[GameType::DicePoker].emplace_back("DicePoker", port, "127.0.0.1",
                                                 "GID:2001,ante:100,bet1:200,bet2:300,bet3:400,bet4:0,PL:5,MAX_BT:5000,"
                                                 "maxRounds:0,entryAmt:0,LVL:1,LG:Bronze");
    }

    SocketManager& manager() { return SocketManager::Instance(); }
    GameManager& game() { return *world.gameManager; }
    // The unchecked cast holds because both registered factories make a FakeTable. It gives null
    // once no table is filed for the type.
    FakeTable* Table(GameType type) { return static_cast<FakeTable*>(manager().GetGameSocket(type)); }
    // One frame: the manager first, then the timers. With the default of zero seconds, arrived
    // lines and state changes are handled while delays stand still, so pumping many frames does
    // not bring a delayed close any nearer.
    void Frame(float dt = 0.0f)
    {
        manager().Step(dt);
        TimerPool::Instance().Step(dt);
    }
    // Tells the game manager that a scene was loaded, without loading one. The name is what
    // matters, as the manager's reaction to a lost lobby depends on it.
    void LoadScene(const std::string& name)
    {
        eng::Scene scene(world.app, name, {});
        game().OnSceneLoaded(scene);
    }
    // Joins the Six Dice table and runs frames until the table connection is up.
    void JoinSixDice()
    {
        // The type has to be set before JoinGame, which is given nothing but the index of the bet
        // level.
        game().CurrentGameType(GameType::SixDice);
        manager().JoinGame(0);
        // A failed ASSERT leaves only this helper, not the calling test. An accepted client is not
        // yet InGame either: that state needs frames, hence the pumping.
        ASSERT_TRUE(tables.WaitForClient());
        PumpUntil([&] { Frame(); }, [&] { return game().GetGameState() == GameState::InGame; });
    }

    // Declared first, so it is built before the other members and destroyed after them.
    nettest::World world;
    ScriptedServer tables;
    std::vector<std::string> made;
    std::vector<Dialog> dialogs;
    LogCapture log;
};

// The shared part has no gtest base of its own, so this class and the lobby port class can each
// add one.
class SocketManagerTest : public SocketManagerFixture, public ::testing::Test {};

TEST_F(SocketManagerTest, JoinConnectsTheTableAndEntersInGame)
{
    JoinSixDice();
    EXPECT_EQ(made, (std::vector<std::string>{"SixDice online"}));
    EXPECT_TRUE(log.Has("<color=green> Connected to SixDice </color>"));
    // Both values come from the text of the bet level: GID:1001 and ante:100.
    EXPECT_EQ(GameModelFactory::Instance().userDetails.gameDefId, "1001");
    EXPECT_EQ(GameModelFactory::Instance().gameData.ante, 100);
    EXPECT_FALSE(game().isRejoin);
}

TEST_F(SocketManagerTest, LeaveSendsAtOnceAndClosesAfterTheDelayWithoutInterpreting)
{
    JoinSixDice();
    // Kept to compare with the filed table during the delay. Once the close is due the object is
    // gone, and the pointer must not be followed any more.
    FakeTable* table = Table(GameType::SixDice);
    manager().LeaveGame(GameType::SixDice);
    EXPECT_TRUE(log.Has("Leaving Game: SixDice"));
    tables.ExpectLine("close#");
    tables.SendLine("late#1");
    // Makes sure the late line has been read before any frame runs. Without this wait the empty
    // record below could just mean that the line had not arrived yet.
    nettest::WaitForReads(*table, 1);
    // The delay lies between the two steps: at 0.15 s the table is still filed, at 0.15 + 0.1 =
    // 0.25 s it is closed.
    Frame(0.15f);
    EXPECT_EQ(Table(GameType::SixDice), table);
    EXPECT_TRUE(table->recorder->lines.empty());
    Frame(0.1f);
    EXPECT_TRUE(log.Has("Closing socket after delay-- Game: SixDice"));
    EXPECT_EQ(manager().GetGameSocket(GameType::SixDice), nullptr);
    EXPECT_FALSE(game().isLeavingGame);
    EXPECT_TRUE(tables.WaitClientClosed());
    // One more frame, to show that the manager goes on without the closed table.
    Frame();
}

TEST_F(SocketManagerTest, EveryLeaveClosesItsOwnTable)
{
    JoinSixDice();
    manager().LeaveGame(GameType::SixDice);
    tables.ExpectLine("close#");
    // Uses up part of the first table's delay, so the two closes fall due in different frames.
    Frame(0.1f);
    // Back at a table before the first close is due: the first object goes, the second stays filed.
    JoinSixDice();
    FakeTable* second = Table(GameType::SixDice);
    manager().LeaveGame(GameType::SixDice);
    tables.ExpectLine("close#");
    // The first leave is now 0.1 + 0.15 = 0.25 s old and its table goes, while the second is only
    // 0.15 s old. A close that looked up its table by game type alone would take the second one
    // here.
    Frame(0.15f);
    EXPECT_EQ(Table(GameType::SixDice), second);
    EXPECT_TRUE(second->IsOpen());
    // Brings the second leave to 0.25 s as well. The count of two below shows that each leave had
    // a close of its own.
    Frame(0.1f);
    EXPECT_EQ(manager().GetGameSocket(GameType::SixDice), nullptr);
    EXPECT_EQ(log.Count("Closing socket after delay-- Game: SixDice"), 2u);
    EXPECT_TRUE(tables.WaitClientClosed());
}

TEST_F(SocketManagerTest, DicePokerOfflineIsRefused)
{
    game().isOnline = false;
    game().CurrentGameType(GameType::DicePoker);
    manager().JoinGame(0);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Offline");
    EXPECT_EQ(dialogs[0].message, "You can't Play Dice Poker in offline mode \n Please connect to your internet for a "
                                  "better gaming experience");
    EXPECT_EQ(dialogs[0].button1, "OK");
    // The refusal also clears the chosen type, so no half-joined game is left behind.
    EXPECT_EQ(game().CurrentGameType(), GameType::None);
    EXPECT_EQ(made, (std::vector<std::string>{"DicePoker offline"}));
}

TEST_F(SocketManagerTest, OfflineSixDiceMovesTheChipsToTheTable)
{
    // An offline join needs no server and no frame: the state is InGame as soon as JoinGame
    // returns, and all 7000 chips have moved from Chips to InChips.
    game().isOnline = false;
    auto& user = GameModelFactory::Instance().userDetails;
    user.Chips(7000);
    game().CurrentGameType(GameType::SixDice);
    manager().JoinGame(0);
    EXPECT_EQ(game().GetGameState(), GameState::InGame);
    EXPECT_EQ(user.InChips(), 7000);
    EXPECT_EQ(user.Chips(), 0);
    EXPECT_EQ(tables.ClientCount(), 0u);
}

TEST_F(SocketManagerTest, OneDialogPerFrameAndNoneWhenTheStateMovedOn)
{
    // Two states that each call for a dialog, set within one frame, must give one dialog. It is
    // shown by the frame and not by SetGameState.
    game().SetGameState(GameState::Disconnected);
    game().SetGameState(GameState::DisconnectedInGame);
    Frame();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "NETWORK");
    EXPECT_EQ(dialogs[0].message, "Disconnected from server");
    EXPECT_EQ(dialogs[0].button1, "RETRY");
    EXPECT_EQ(dialogs[0].button2, "PLAY OFFLINE");
    // Here the state moves on before the frame runs, so the waiting dialog no longer fits and is
    // dropped.
    game().SetGameState(GameState::Disconnected);
    game().SetGameState(GameState::MainMenu);
    Frame();
    EXPECT_EQ(dialogs.size(), 1u);
    // A second frame shows that the dialog was dropped and not just put off.
    Frame();
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(SocketManagerTest, SessionDialogTextFollowsTheLogoutType)
{
    for (const char* type : {"0", "1"}) {
        GameModelFactory::Instance().gameData.logoutType = type;
        game().SetGameState(GameState::SessionExpired);
        // The frame has to come before the change to MainMenu, otherwise the dialog would be
        // dropped as out of date.
        Frame();
        game().SetGameState(GameState::MainMenu);
    }
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, "CONNECTION LOST");
    EXPECT_EQ(dialogs[0].message, "You are logged out as you logged in from another system.");
    EXPECT_EQ(dialogs[1].message, "Your session has expired. Please rejoin");
    EXPECT_EQ(dialogs[1].button1, "OK");
}

TEST_F(SocketManagerTest, RetryWithEverythingOpenOnlyEntersReconnecting)
{
    ScriptedServer lobbyServer;
    manager().lobbySocket = std::make_unique<LobbyServerRequest>();
    manager().lobbySocket->ConnectToServer("127.0.0.1", lobbyServer.Port(), "Lobby");
    ASSERT_TRUE(lobbyServer.WaitForClient());
    JoinSixDice();
    // Forgets the lines of the first connections, so a "Reconnecting to" found below could only
    // come from the retry.
    log.Clear();
    manager().OnRetry();
    EXPECT_EQ(game().GetGameState(), GameState::Reconnecting);
    EXPECT_FALSE(log.Has("Reconnecting to"));
    // The client count grows with each accepted connection, so one on each server means that
    // nothing was connected twice.
    EXPECT_EQ(lobbyServer.ClientCount(), 1u);
    EXPECT_EQ(tables.ClientCount(), 1u);
}

TEST_F(SocketManagerTest, LostTableReconnectsThroughTheControllerWithoutABetLevelNothingBreaks)
{
    JoinSixDice();
    int reconnected = 0;
    // The hook does not reconnect anything itself. It hands over an action, and only running that
    // action counts, so reconnected == 1 means it was run after the table came back.
    manager().hooks.tableReconnectAction = [&] { return std::function<void()>([&] { ++reconnected; }); };
    tables.CloseClient();
    PumpUntil([&] { Frame(); }, [&] { return game().GetGameState() == GameState::DisconnectedInGame; });
    EXPECT_TRUE(log.Has("Game socket DISCONNECTED"));
    Frame();
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs[0].action1(); // RETRY
    ASSERT_TRUE(tables.WaitForClient());
    PumpUntil([&] { Frame(); }, [&] { return reconnected == 1; });

    // Second loss, now with no bet levels left. The closed table stays filed, so it can still be
    // asked whether it is open; the way back to its address is what is missing, and the manager
    // logs that and goes on.
    tables.CloseClient();
    PumpUntil([&] { Frame(); }, [&] { return !Table(GameType::SixDice)->IsOpen(); });
    GameModelFactory::Instance().gameData.gameBetData.clear();
    manager().ResumeConnection();
    EXPECT_TRUE(log.Has("No bet level known for SixDice; table not reconnected"));
}

TEST_F(SocketManagerTest, LobbyBackUnderASeatedPlayerReturnsToTheTable)
{
    ScriptedServer lobbyServer;
    JoinSixDice();
    manager().lobbySocket = std::make_unique<LobbyServerRequest>();
    manager().lobbySocket->ConnectToServer("127.0.0.1", lobbyServer.Port(), "Lobby");
    ASSERT_TRUE(lobbyServer.WaitForClient());
    LoadScene("SixDice");
    // The session id of the last login is sent as sid in the lobby's first line, which is how the
    // server knows the session to resume.
    GameModelFactory::Instance().userDetails.loginAckSessionId = "SID12345";
    game().SetGameState(GameState::Reconnecting);
    manager().OnLobbyReconnectSuccess();
    lobbyServer.ExpectMatch("lobbyInit#type:gps,sid:SID12345,udid:udid-1,.*");
    EXPECT_EQ(game().GetGameState(), GameState::InGame);
    // The server resumes the session: the player is still at the table.
    lobbyServer.SendLine("verUpgrade#NO");
    // The log line tells that the answer was taken in. The extra frame after it lets any state
    // change it caused take effect, so InGame is checked after the answer and not before.
    PumpUntil([&] { Frame(); }, [&] { return log.Has("verUpgrade#NO"); });
    Frame();
    EXPECT_EQ(game().GetGameState(), GameState::InGame);
}

// Both connections dropped and the table's retry failed; then the lobby comes back and the server resumes
// the session. The player is not sent back into the dead table: the NETWORK dialog is the way on.
TEST_F(SocketManagerTest, ALobbyResumedAtADeadTableLeavesTheNetworkDialogTheWayOn)
{
    ScriptedServer lobbyServer;
    JoinSixDice();
    manager().lobbySocket = std::make_unique<LobbyServerRequest>();
    manager().lobbySocket->ConnectToServer("127.0.0.1", lobbyServer.Port(), "Lobby");
    ASSERT_TRUE(lobbyServer.WaitForClient());
    LoadScene("SixDice");
    tables.CloseClient();
    PumpUntil([&] { Frame(); }, [&] { return !Table(GameType::SixDice)->IsOpen(); });
    // Gives the table's loss a frame to bring up its own dialog, which is then part of
    // dialogsBefore.
    Frame();
    GameModelFactory::Instance().userDetails.loginAckSessionId = "SID12345";
    game().SetGameState(GameState::Reconnecting);
    manager().OnLobbyReconnectSuccess();
    lobbyServer.ExpectMatch("lobbyInit#type:gps,sid:SID12345,.*");
    // Counting from here isolates the dialog that follows the server's answer. Exactly one more is
    // expected.
    const std::size_t dialogsBefore = dialogs.size();
    lobbyServer.SendLine("verUpgrade#NO");
    PumpUntil([&] { Frame(); }, [&] { return log.Has("verUpgrade#NO"); });
    Frame();
    EXPECT_EQ(game().GetGameState(), GameState::DisconnectedInGame);
    ASSERT_EQ(dialogs.size(), dialogsBefore + 1);
    EXPECT_EQ(dialogs.back().title, "NETWORK");
}

TEST_F(SocketManagerTest, AnEmptyTableAddressConnectsToThisMachineAndTheLogSaysSo)
{
    auto& levels = GameModelFactory::Instance().gameData.gameBetData[GameType::SixDice];
    // Added behind the fixture's level, so it has index 1, the one JoinGame is given below.
    levels.emplace_back("SixDice", std::to_string(tables.Port()), "",
                        "GID:1002,ante:100,bet1:200,bet2:300,bet3:400,bet4:0,PL:5,MAX_BT:5000,maxRounds:0,entryAmt:0,"
                        "LVL:1,LG:Bronze");
    game().CurrentGameType(GameType::SixDice);
    manager().JoinGame(1);
    ASSERT_TRUE(tables.WaitForClient());
    EXPECT_TRUE(log.Has("Connecting to IP:127.0.0.1  port " + std::to_string(tables.Port())));
}

TEST_F(SocketManagerTest, RejoinWithoutItsBetLevelGoesToTheLobby)
{
    game().CurrentGameType(GameType::SixDice);
    game().isRejoin = true;
    // No level has GID:999, so there is no address to rejoin. The rejoin flag is dropped and the
    // player goes to the lobby without any connection being tried.
    GameModelFactory::Instance().userDetails.gameDefId = "999";
    manager().RejoinGame();
    EXPECT_FALSE(game().isRejoin);
    EXPECT_EQ(game().GetGameState(), GameState::MainMenu);
    EXPECT_EQ(tables.ClientCount(), 0u);

    // The lobby entered on the failed rejoin cleared the game type.
    EXPECT_EQ(game().CurrentGameType(), GameType::None);
    game().CurrentGameType(GameType::SixDice);
    GameModelFactory::Instance().userDetails.gameDefId = "1001";
    // The flag was cleared by the first attempt and not set again here, so the true below comes
    // from RejoinGame itself.
    manager().RejoinGame();
    ASSERT_TRUE(tables.WaitForClient());
    EXPECT_TRUE(game().isRejoin);
}

TEST_F(SocketManagerTest, OfflinePlayClosesTheTables)
{
    JoinSixDice();
    // Unlike leaving, this closes the table at once: it is no longer filed before any frame has
    // run.
    game().PlayOffline(false);
    EXPECT_EQ(manager().GetGameSocket(GameType::SixDice), nullptr);
    EXPECT_TRUE(tables.WaitClientClosed());
    Frame();
}

TEST_F(SocketManagerTest, ConnectivityPollShowsTheNoticeOnceAndRaisesEveryTime)
{
    std::vector<std::string> toasts;
    manager().hooks.showToast = [&](float, const std::string& m) { toasts.push_back(m); };
    int raised = 0;
    CustomEventManager::Instance().AddListener(
        CustomEventManager::CustomEvents::ConnectionIsBack,
        CustomEventManager::Listener(this, "back", [&](const CustomEventManager::Args& a) {
            EXPECT_TRUE(std::any_cast<bool>(a.at(0)));
            ++raised;
        }));
    game().isOnline = false;
    manager().CheckNetworkRepeatedly();
    // Ten seconds of game time in steps of one second give four events but a single toast, so the
    // notice is not tied to each event.
    for (int i = 0; i < 10; ++i) {
        Frame(1.0f);
    }
    EXPECT_EQ(toasts, (std::vector<std::string>{"Connection is back"}));
    EXPECT_EQ(raised, 4);
}

// ----------------------------------------------------------------------------------------------------
// On the lobby's fixed port.

class SocketManagerLobbyPort : public SocketManagerFixture, public ::testing::Test {
protected:
    // Start-up: the manager connects the lobby, and the first frame enters Connected.
    void StartUp()
    {
        // Init only starts the connection. Connected is entered by the first frame after the
        // server has accepted it, so the order of these steps matters.
        manager().Init();
        ASSERT_TRUE(lobby.WaitForClient());
        Frame();
        ASSERT_EQ(game().GetGameState(), GameState::Connected);
        EXPECT_TRUE(log.Has("LOBBY socket connected"));
    }
    // The port is fixed, so the server must already listen when Init connects. As a member it is
    // built before the test body runs.
    ScriptedServer lobby{ScriptedServer::LobbyPort};
};

TEST_F(SocketManagerLobbyPort, GuestFirstRunSignsIn)
{
    LoadScene("GameLaunch");
    StartUp();
    manager().lobbySocket->InitLobby(); // the loader's step on Connected
    lobby.ExpectLine("lobbyInit#type:gps,udid:udid-1,name:Desk,model:PC,clientver:1.0");
    lobby.SendLine("verUpgrade#NO");
    Frame();
    game().SetGameState(GameState::Login); // the dispatcher's step on "verUpgrade#NO"
    // Entering Login sends this by itself. No Facebook id is set, so the guest form is used; a
    // pattern is needed because the image id and the time vary.
    lobby.ExpectMatch(R"(gstSignIn#name:NA,uCode:NA,gstId:NA,imgid:\d+,email:NA,datetime:.+)");
    manager().lobbySocket->LoginAcknowledge(); // the dispatcher's first step on "gstLoginSuc"
    lobby.ExpectLine("loginAck#");
    lobby.ExpectLine("LRData#NA");
}

TEST_F(SocketManagerLobbyPort, FacebookProfileSignsInWithFacebook)
{
    // The id is what makes Login choose the social sign-in over the guest one, so it has to be set
    // before that state is entered.
    GameModelFactory::Instance().userDetails.SetFBID("1234567890");
    StartUp();
    game().SetGameState(GameState::Login);
    lobby.ExpectMatch(R"(socSignIn#FirstName:.*,Fbid:1234567890,.*,Channel:Facebook,deviceid:udid-1,.*)");
}

TEST_F(SocketManagerLobbyPort, LobbyLossDependsOnStateAndScene)
{
    // Each row gives the state and scene at the loss, then whether the lobby reconnects by itself,
    // the state that follows and whether a dialog appears. InGame appears twice because the scene
    // decides: at SixDice the lobby reconnects quietly, at SlotMachine the player is asked.
    const struct {
        GameState state;
        const char* scene;
        bool reconnects;
        GameState after;
        bool dialog;
    } cases[] = {
        {GameState::Pause, "Lobby", true, GameState::Reconnecting, false},
        {GameState::Exit, "Lobby", false, GameState::Exit, false},
        {GameState::InGame, "SixDice", true, GameState::Reconnecting, false},
        {GameState::InGame, "SlotMachine", false, GameState::Disconnected, true},
        {GameState::MainMenu, "Lobby", false, GameState::Disconnected, true},
        {GameState::DisconnectedInGame, "SixDice", false, GameState::DisconnectedInGame, false},
    };
    StartUp();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(GameManager::GameStateName(c.state)) + " in " + c.scene);
        // A row without a reconnect leaves the lobby closed, so the next row has to connect it
        // again first.
        if (!manager().lobbySocket->IsOpen()) {
            manager().Init();
            ASSERT_TRUE(lobby.WaitForClient());
            Frame();
        }
        LoadScene(c.scene);
        game().SetGameState(c.state);
        Frame(); // a dialog that entering the state itself brings up is not the loss's
        dialogs.clear();
        const std::size_t clients = lobby.ClientCount();
        lobby.CloseClient();
        // A reconnect may happen within the very frame that notices the loss, so the closed socket
        // might never be seen. A higher client count is accepted as proof as well.
        PumpUntil([&] { Frame(); }, [&] { return !manager().lobbySocket->IsOpen() || lobby.ClientCount() > clients; });
        Frame();
        EXPECT_EQ(lobby.ClientCount() > clients, c.reconnects);
        EXPECT_EQ(game().GetGameState(), c.after);
        EXPECT_EQ(dialogs.size(), c.dialog ? 1u : 0u);
        if (c.reconnects) {
            ASSERT_TRUE(lobby.WaitForClient());
            // The first line to the lobby is sent from a frame, so frames have to run until it
            // arrives. Reading it here also keeps it out of the next row.
            PumpUntil([&] { Frame(); }, [&] { return lobby.PendingLines() > 0; });
            lobby.ExpectMatch("lobbyInit#.*");
        }
    }
}

TEST_F(SocketManagerLobbyPort, SilentLobbyIsClosedAndRetryResumesTheSession)
{
    LoadScene("Lobby");
    StartUp();
    lobby.Ignore("pulse#");
    GameModelFactory::Instance().userDetails.loginAckSessionId = "SID12345";
    game().SetGameState(GameState::MainMenu);
    // The test sends nothing from the lobby during these fifteen seconds of game time, so the
    // client itself has to give up on the connection.
    for (int second = 0; second < 15; ++second) {
        Frame(1.0f);
    }
    EXPECT_EQ(game().GetGameState(), GameState::Disconnected);
    EXPECT_TRUE(lobby.WaitClientClosed());
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs[0].action1(); // RETRY
    EXPECT_TRUE(log.Has("<color=yellow>Reconnecting to Lobby socket</color>"));
    ASSERT_TRUE(lobby.WaitForClient());
    Frame();
    // With a session id the line carries sid, unlike on the first run, where it goes straight from
    // type to udid.
    lobby.ExpectLine("lobbyInit#type:gps,sid:SID12345,udid:udid-1,name:Desk,model:PC,clientver:1.0");
    // The server resumes the session: the player is back in the lobby, not at the login.
    lobby.SendLine("verUpgrade#NO");
    PumpUntil([&] { Frame(); }, [&] { return game().GetGameState() != GameState::Reconnecting; });
    Frame();
    EXPECT_EQ(game().GetGameState(), GameState::MainMenu);
}

} // namespace
