/*
 * Checks when the heartbeat gives a connection up as lost, by running client frames by hand
 * against a scripted server on the local machine. The check interval advances only by the seconds
 * passed to Update, so three one-second frames make one check, while zero-second frames let a
 * reply be interpreted without bringing the next check closer. A loss takes five checks in a row
 * without a reply; it then moves the shared game state and closes that one connection.
 */
#include <gtest/gtest.h>

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "net/NetTestSupport.h"
#include "support/ScriptedServer.h"

using nettest::LogCapture;
using nettest::PumpUntil;
using nettest::TestConnection;
using GameState = GameManager::GameState;

namespace {

class HeartBeatPingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = std::make_unique<TestConnection>();
        CustomEventManager::Instance().AddListener(
            CustomEventManager::CustomEvents::OnGameStateChanged,
            CustomEventManager::Listener(this, "count", [this](const CustomEventManager::Args&) { ++stateChanges; }));
        connection->ConnectToServer("127.0.0.1", server.Port(), "Lobby");
        ASSERT_TRUE(server.WaitForClient());
        connection->Update(0.0f);
    }

    // Three frames of one second: exactly one heartbeat check, whose ping the server must receive.
    void Check()
    {
        for (int i = 0; i < 3; ++i) {
            connection->Update(1.0f);
        }
        server.ExpectLine("pulse#");
    }
    // The server answers the last ping and the client interprets the answer.
    void Answer()
    {
        std::size_t before = connection->recorder->lines.size();
        server.SendLine("pulse#");
        PumpUntil([&] { connection->Update(0.0f); }, [&] { return connection->recorder->lines.size() > before; });
    }

    // Members are destroyed in reverse order, so the connection goes before the server and the
    // world it runs against. The world must also come first because gameManager binds to an object
    // inside it.
    nettest::World world;
    GameManager& gameManager = *world.gameManager;
    ScriptedServer server;
    std::unique_ptr<TestConnection> connection;
    LogCapture log;
    int stateChanges = 0;
};

TEST_F(HeartBeatPingTest, SilentServerIsLostAtTheFifthCheckOnceAndClosed)
{
    const struct {
        GameState before;
        GameState after;
    } cases[] = {{GameState::MainMenu, GameState::Disconnected}, {GameState::InGame, GameState::DisconnectedInGame}};
    for (const auto& c : cases) {
        SCOPED_TRACE(GameManager::GameStateName(c.before));
        // The first pass uses the connection from SetUp; the loss closes it, so the second pass
        // needs a new one.
        if (connection->GetSocketState() != SocketCommunicationBase::SocketState::Connected || !connection->IsOpen()) {
            connection = std::make_unique<TestConnection>();
            connection->ConnectToServer("127.0.0.1", server.Port(), "Lobby");
            ASSERT_TRUE(server.WaitForClient());
            connection->Update(0.0f);
        }
        gameManager.SetGameState(c.before);
        // Zeroed after SetGameState, so that the change made by the test itself is not counted
        // with the loss.
        stateChanges = 0;
        log.Clear();
        for (int check = 1; check <= 4; ++check) {
            Check();
        }
        EXPECT_EQ(gameManager.GetGameState(), c.before);
        // The fifth check still sends its ping, which Check insists on receiving, before the
        // connection is closed.
        Check();
        EXPECT_EQ(gameManager.GetGameState(), c.after);
        EXPECT_EQ(stateChanges, 1);
        EXPECT_EQ(log.Count("Pulse response not received . Disconnecting.."), 1u);
        EXPECT_FALSE(connection->IsOpen());
        EXPECT_TRUE(server.WaitClientClosed());
        // A closed connection is not pinged and not declared lost again.
        for (int i = 0; i < 30; ++i) {
            // Thirty one-second frames would make room for ten more checks.
            connection->Update(1.0f);
        }
        EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(20)).has_value());
        EXPECT_EQ(stateChanges, 1);
    }
}

TEST_F(HeartBeatPingTest, ServerAnsweringEveryOtherCheckIsNeverLost)
{
    gameManager.SetGameState(GameState::MainMenu);
    for (int check = 1; check <= 20; ++check) {
        Check();
        // Misses fall on checks 1, 2, 4, 6, 8 and so on, so a count that ignored replies would
        // reach five at check 8. With the reset, the run of misses never exceeds two.
        if (check % 2 == 0) {
            Answer();
        }
    }
    EXPECT_EQ(gameManager.GetGameState(), GameState::MainMenu);
    EXPECT_TRUE(connection->IsOpen());
    EXPECT_FALSE(log.Has("Pulse response not received"));
}

TEST_F(HeartBeatPingTest, AReplyResetsTheRunOfMisses)
{
    gameManager.SetGameState(GameState::MainMenu);
    for (int check = 1; check <= 4; ++check) {
        Check();
    }
    Answer();
    // The check after the reply sees it; four more silent checks are not yet a full run.
    for (int check = 1; check <= 5; ++check) {
        Check();
    }
    EXPECT_EQ(gameManager.GetGameState(), GameState::MainMenu);
    // The first check after the reply clears the count, the second to fifth make four misses, and
    // this sixth one makes the fifth.
    Check();
    EXPECT_EQ(gameManager.GetGameState(), GameState::Disconnected);
}

TEST_F(HeartBeatPingTest, ASilentTableBesideALiveLobbyIsLost)
{
    ScriptedServer tableServer;
    tableServer.AllowUnread();
    TestConnection table;
    table.ConnectToServer("127.0.0.1", tableServer.Port(), "SixDice");
    ASSERT_TRUE(tableServer.WaitForClient());
    table.Update(0.0f);
    gameManager.SetGameState(GameState::InGame);
    // Both connections get the same frames, so the table's fifth check falls in the last pass.
    // Replies at the lobby must not clear the table's misses: the count belongs to the connection.
    for (int check = 1; check <= 5; ++check) {
        EXPECT_EQ(gameManager.GetGameState(), GameState::InGame) << "check " << check;
        for (int i = 0; i < 3; ++i) {
            connection->Update(1.0f);
            table.Update(1.0f);
        }
        server.ExpectLine("pulse#");
        // The lobby answers every ping, and its answer is interpreted before the next check.
        Answer();
    }
    EXPECT_EQ(gameManager.GetGameState(), GameState::DisconnectedInGame);
    EXPECT_EQ(log.Count("Pulse response not received . Disconnecting.."), 1u);
    EXPECT_FALSE(table.IsOpen());
    EXPECT_TRUE(connection->IsOpen());
}

TEST_F(HeartBeatPingTest, AReplyBehindABurstOfLinesIsSeenWhenItArrives)
{
    gameManager.SetGameState(GameState::MainMenu);
    std::string burst;
    for (int i = 0; i < 30; ++i) {
        burst += "filler#" + std::to_string(i) + "\n";
    }
    burst += "pulse#\n";
    for (int check = 1; check <= 8; ++check) {
        const std::size_t before = connection->QueuedLineCount();
        server.SendRaw(burst);
        // No frame runs during this wait, so the queue only grows, and 31 more lines mean that the
        // whole burst has arrived, its reply included.
        PumpUntil([] {}, [&] { return connection->QueuedLineCount() >= before + 31; });
        Check();
    }
    // Still one line per frame: the replies wait their turn behind the burst, yet none was missed.
    EXPECT_EQ(connection->recorder->lines.size(), 24u);
    EXPECT_EQ(gameManager.GetGameState(), GameState::MainMenu);
    EXPECT_TRUE(connection->IsOpen());
    EXPECT_FALSE(log.Has("Pulse response not received"));
}

} // namespace
