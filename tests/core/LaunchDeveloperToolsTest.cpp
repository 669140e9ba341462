/*
 * Covers two developer tools: the line listener (Server) and the protocol panel that sends lobby
 * requests by hand. For the listener, Peer objects connect over real TCP while the test runs
 * frames until the expected lines or changes show up; reading happens on other threads, so the
 * tests wait for conditions, not for a number of frames. For the panel, buttons are clicked by
 * name and a scripted lobby checks what arrives. Both rely on the developer.tools setting being
 * on.
 */
#include "LaunchWorld.h"

#include "core/GameBetData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "net/ProtocolTest.h"
#include "net/Server.h"
#include "net/ServerClient.h"
#include "net/SocketManager.h"

#include "engine/core/Object.h"
#include "engine/platform/TcpSocket.h"
#include "engine/ui/UiSystem.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using GameState = GameManager::GameState;
using GameType = GameManager::GameType;

// Without developer tools the setting is left out altogether, so the off case also shows that the
// default is off.
HeadlessWorld::Options ToolOptions(bool developerTools)
{
    HeadlessWorld::Options options = FreshLaunchOptions();
    options.settings["lobby.host"] = "127.0.0.1";
    if (developerTools) {
        options.settings["developer.tools"] = "on";
    }
    return options;
}

// Port 0 lets the system pick a free port, so runs side by side do not collide; the tests ask
// ListeningPort for the real one.
constexpr const char* ListenerScene = R"({ "objects": [
    { "name": "DeveloperListener", "components": [ { "type": "Server", "properties": { "port": 0 } } ] } ] })";

// A developer client: a real TCP connection to the listener whose lines are read on a thread of its own.
struct Peer {
    explicit Peer(std::uint16_t port)
    {
        // Connects first and only then hands the socket to the reader, which owns it from there
        // on. A failed connect is kept in connected for the test to check, since a constructor has
        // no result to return.
        auto socket = std::make_unique<eng::TcpSocket>();
        std::string error;
        connected = socket->Connect("127.0.0.1", port, std::chrono::milliseconds(2000), error) ==
                    eng::TcpSocket::ConnectResult::Connected;
        reader = std::make_unique<ServerClient>(std::move(socket), 1 << 16);
        reader->StartReading();
    }
    // Sends the bytes as given with no line end added, which lets a test send half a line.
    bool SendRaw(const std::string& bytes)
    {
        std::string error;
        return reader->tcp->Send(bytes, error);
    }
    std::vector<std::string> received;
    bool connected = false;
    std::unique_ptr<ServerClient> reader;
};

// The listener in a world of its own, with frames run until a condition holds (the real-time limit only
// guards against a hang).
class LaunchDeveloperListener : public ::testing::Test {
protected:
    LaunchDeveloperListener() { EXPECT_TRUE(world.LoadSceneText(ListenerScene, "Listener")); }

    Server& Listener() { return *world.Find("DeveloperListener")->GetComponent<Server>(); }
    // Checks the condition before each frame, so one that already holds costs no step. The yield
    // gives the reading threads a chance to run between frames. False means 60 real seconds went
    // by.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            world.Step();
            std::this_thread::yield();
        }
        return true;
    }
    // Runs frames until the peer has read `count` lines in all.
    bool ReadLines(Peer& peer, std::size_t count)
    {
        // Lines taken from the reader are moved into received, so the count covers the whole life
        // of the peer. A test that has read 2 lines and waits for one more must ask for 3.
        return StepUntil([&] {
            for (std::string& line : peer.reader->TakeLines()) {
                peer.received.push_back(std::move(line));
            }
            return peer.received.size() >= count;
        });
    }
    std::unique_ptr<Peer> Connect()
    {
        // One frame first, so that the listener has started and its port is known.
        world.Step();
        auto peer = std::make_unique<Peer>(Listener().ListeningPort());
        EXPECT_TRUE(peer->connected);
        return peer;
    }

    HeadlessWorld world{ToolOptions(true)};
};

TEST_F(LaunchDeveloperListener, HeartBeatTestIsEchoedToEveryClient)
{
    auto first = Connect();
    ASSERT_TRUE(ReadLines(*first, 1));
    auto second = Connect();
    ASSERT_TRUE(ReadLines(*second, 1));
    // The greeting goes to every client, so the first peer hears one for itself and one for the
    // second: 2 lines in all.
    ASSERT_TRUE(ReadLines(*first, 2));
    EXPECT_EQ(first->received, (std::vector<std::string>{"Client has connected ", "Client has connected "}));
    EXPECT_TRUE(world.LogContains("Server has started "));

    ASSERT_TRUE(second->SendRaw("HeartBeatTest\n"));
    ASSERT_TRUE(ReadLines(*first, 3));
    ASSERT_TRUE(ReadLines(*second, 2));
    EXPECT_EQ(first->received.back(), "HeartBeatTest");
    EXPECT_EQ(second->received.back(), "HeartBeatTest");
    // The heartbeat is answered and not kept: nothing is left for the game to read.
    EXPECT_EQ(Listener().GetReceivedString(), "");

    // Ends in a carriage return and a line feed; both must be gone from the text that is handed
    // on.
    ASSERT_TRUE(first->SendRaw("lobbyInit#type:gps\r\n"));
    // Waits on the field itself, because GetReceivedString empties it, as the check after it
    // shows. Polling through that call would throw the message away.
    ASSERT_TRUE(StepUntil([&] { return !Listener().receivedMsg.empty(); }));
    EXPECT_EQ(Listener().GetReceivedString(), "lobbyInit#type:gps");
    EXPECT_EQ(Listener().receivedMsg, "");
    EXPECT_TRUE(world.LogContains("Client      data is  lobbyInit#type:gps"));
}

TEST_F(LaunchDeveloperListener, APartialLineWaitsWithoutHoldingTheFrame)
{
    auto peer = Connect();
    ASSERT_TRUE(ReadLines(*peer, 1));
    // A byte-order mark and half a line: frames go on and nothing is handled yet.
    ASSERT_TRUE(peer->SendRaw("\xEF\xBB\xBFHello"));
    // Thirty frames pass with the line unfinished; a blocking read would hang here.
    world.Step(30);
    EXPECT_EQ(Listener().receivedMsg, "");
    ASSERT_TRUE(peer->SendRaw(" there\n"));
    ASSERT_TRUE(StepUntil([&] { return !Listener().receivedMsg.empty(); }));
    // The two halves are joined and the byte-order mark is dropped, so the text starts at "Hello".
    EXPECT_EQ(Listener().GetReceivedString(), "Hello there");
}

TEST_F(LaunchDeveloperListener, ClientsThatLeaveOrFloodAreDroppedAndTheCountIsCapped)
{
    std::vector<std::unique_ptr<Peer>> peers;
    // One connection more than the cap. The extra one still connects at TCP level, so Connect
    // succeeds, and is then refused by the listener.
    for (std::size_t i = 0; i < Server::MaxClients + 1; ++i) {
        peers.push_back(Connect());
    }
    ASSERT_TRUE(StepUntil([&] { return world.LogContains("Server refused 1 client(s)"); }));
    EXPECT_EQ(Listener().ClientCount(), Server::MaxClients);

    // One closes its end; another sends a line longer than the cap.
    peers[0]->reader->Close();
    // One character over the limit and with no line end, so the client has to be dropped on length
    // alone.
    ASSERT_TRUE(peers[1]->SendRaw(std::string(Server::MaxLineLength + 1, 'x')));
    // The cap less the two that went: one that closed and one that flooded.
    ASSERT_TRUE(StepUntil([&] { return Listener().ClientCount() == Server::MaxClients - 2; }));
    // The overlong line is discarded with its client and never handed on, not even in part.
    EXPECT_EQ(Listener().receivedMsg, "");
}

TEST(LaunchDeveloperListenerOff, WithoutTheDeveloperSettingNothingListens)
{
    HeadlessWorld world{ToolOptions(false)};
    ASSERT_TRUE(world.LoadScene("GameLaunch"));
    world.Step(3);
    Server* listener = world.Find("DeveloperListener")->GetComponent<Server>();
    // The component is in the scene even with the setting off; it just does not open a port, which
    // reads back as 0.
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->ListeningPort(), 0);
    EXPECT_FALSE(listener->serverStarted);
    EXPECT_FALSE(world.LogContains("Server has started"));
}

// The protocol panel's scene against a scripted lobby on the lobby port and a table server.
class LaunchProtocolPanelLobbyPort : public LaunchLobbyPortTest {
protected:
    // Hands the base fixture a function that makes the options and the name of the scene to run.
    LaunchProtocolPanelLobbyPort() : LaunchLobbyPortTest([] { return ToolOptions(true); }, "ProtocolTest") {}

    bool Click(const std::string& name, std::string& error)
    {
        // Clicks through the UI system instead of calling the handler, so a disabled button
        // refuses as it would for a user and says why in error.
        return eng::UiSystem::For(world.App()).Click(*world.Find("ProtocolCanvas/Panel/" + name), error);
    }

};

TEST_F(LaunchProtocolPanelLobbyPort, ButtonsWaitForTheConnectionAndSendTheirRequests)
{
    world.Step();
    EXPECT_EQ(GameManager::Existing()->GetGameState(), GameState::EstablishConnection);
    ASSERT_TRUE(world.Find("ProtocolCanvas")->ActiveSelf());
    std::string error;
    // The panel is already visible, but its buttons stay disabled until the lobby is connected.
    EXPECT_FALSE(Click("LobbyInit", error));
    EXPECT_NE(error.find("not interactable"), std::string::npos) << error;

    // Carries the clock past the delay of about two seconds before the connection is tried; the
    // two frames after the client is seen let the manager reach Connected.
    world.Advance(2.2);
    ASSERT_TRUE(lobby.WaitForClient());
    world.Step(2);
    ASSERT_EQ(GameManager::Existing()->GetGameState(), GameState::Connected);
    EXPECT_TRUE(world.Find("ProtocolTest")->GetComponent<ProtocolTest>()->enableCanvas);

    // Each button with the line patterns it must send, in order. They are patterns because what
    // follows the prefix varies; LoginACK is the one button that sends two lines.
    const struct {
        const char* button;
        std::vector<std::string> lines;
    } cases[] = {
        {"LobbyInit", {"lobbyInit#type:.*"}},
        {"GuestSignIn", {"gstSignIn#name:.*"}},
        {"FbLogin", {"socSignIn#FirstName:.*"}},
        {"PicChange", {"picChange#.*"}},
        {"LoginACK", {"loginAck#", "LRData#.*"}},
        {"GrabBonus", {"grabBonus#.*"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Click(c.button, error)) << c.button << ": " << error;
        for (const std::string& line : c.lines) {
            EXPECT_FALSE(lobby.ExpectMatch(line).empty()) << c.button;
        }
    }
}

TEST_F(LaunchProtocolPanelLobbyPort, GameInitJoinsTheSecondStakeOnlyWhenThereIsOne)
{
    world.Advance(2.2);
    ASSERT_TRUE(lobby.WaitForClient());
    world.Step(2);
    ASSERT_EQ(GameManager::Existing()->GetGameState(), GameState::Connected);
    GameManager::Existing()->CurrentGameType(GameType::SixDice);
    // Indexing creates the list if it is missing. The reference stays good while levels are added,
    // so the same list is extended between the two clicks.
    auto& levels = GameModelFactory::Instance().gameData.gameBetData[GameType::SixDice];
    // Levels differ only in their id, so the id recorded by the join tells which one was taken.
    const auto level = [](int gid) {
        return "GID:" + std::to_string(gid) + ",ante:100,bet1:200,bet2:300,bet3:400,bet4:0,PL:5,MAX_BT:5000,"
               "maxRounds:0,entryAmt:0,LVL:1,LG:Bronze";
    };
    levels.emplace_back("SixDice", "4524", "127.0.0.1", level(1001));
    const std::string before = GameModelFactory::Instance().userDetails.gameDefId;

    std::string error;
    // The click itself succeeds, but with a single level the button does nothing: no id is
    // recorded and no complaint is logged.
    ASSERT_TRUE(Click("GameInit", error)) << error;
    EXPECT_EQ(GameModelFactory::Instance().userDetails.gameDefId, before);
    EXPECT_FALSE(world.LogContains("No bet level"));

    // The join takes the second level (its table id is what the join records first).
    levels.emplace_back("SixDice", "4524", "127.0.0.1", level(1002));
    ASSERT_TRUE(Click("GameInit", error)) << error;
    EXPECT_EQ(GameModelFactory::Instance().userDetails.gameDefId, "1002");
    // What the join sends is not matched here, so the scripted lobby is told that unread lines are
    // acceptable.
    lobby.AllowUnread();
}

} // namespace
